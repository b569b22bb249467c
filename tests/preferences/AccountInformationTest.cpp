// The account query of the commercial place service against a local server: the figures, the
// service's own complaint, a server that never answers within the time-out.
#include "preferences/AccountInformation.h"

#include "locations/WebClient.h"

#include "../support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

namespace quorvel {
namespace {


using test::TLocalHttpServer;

TEST(AccountInformation, TheFiguresAreListedWithQuestionMarksForMissingOnes) {
  TLocalHttpServer server;
  // The reply leaves out the limits per hour and per week; their lines have to stay in the text,
  // with a question mark as the figure.
  server.PathResponses["/viewAccount"] = TLocalHttpServer::Ok(
      "<geonames><account><creditsTotal>1000</creditsTotal><creditsTotalUsed>12</creditsTotalUsed>"
      "<creditLimitPerDay>500</creditLimitPerDay><validTillDate>2027-05-01</validTillDate></account></geonames>");
  TWebClient client;
  client.ReadTimeoutMs = 5000;
  const TAccountAnswer answer =
      QueryGeoNamesAccount(client, server.Url(QStringLiteral("/")), QStringLiteral("some one"), QStringLiteral("t&k"));
  EXPECT_EQ(answer.Kind, mtInformation);
  // The date goes through the default locale here too, because its short format differs between
  // machines; a date written out would match only some of them.
  const QString expected = QStringLiteral("The following information has been retrieved\r\nfrom GeoNames for the user "
                                          "\"some one\":\r\n\r\nAccount valid until: ") +
                           QLocale().toString(QDate(2027, 5, 1), QLocale::ShortFormat) +
                           QStringLiteral("\r\nCredits total: 1000\r\nCredits used: 12\r\nLimit per hour: ?\r\n"
                                          "Limit per day: 500\r\nLimit per week: ?");
  EXPECT_EQ(answer.Text, expected);
  // The space has to arrive as %20 and the token's ampersand as %26; a bare ampersand would end
  // the token at "t" and start another parameter.
  EXPECT_EQ(server.Requests, QList<QByteArray>({"/viewAccount?username=some%20one&token=t%26k"}));
}

TEST(AccountInformation, EmptyFieldsAreStillAskedAndTheServicesComplaintShown) {
  TLocalHttpServer server;
  server.PathResponses["/viewAccount"] =
      TLocalHttpServer::Ok("<geonames><status message=\"user does not exist.\" value=\"10\"/></geonames>");
  TWebClient client;
  // Empty user name and token do not stop the request: the server still counts one, and the
  // complaint shown is the one from its reply.
  const TAccountAnswer answer = QueryGeoNamesAccount(client, server.Url(QStringLiteral("/")), QString(), QString());
  EXPECT_EQ(answer.Kind, mtError);
  // The status element's message follows a fixed heading; its value, 10, is not part of the text.
  EXPECT_EQ(answer.Text, QStringLiteral("GeoNames reports the following problem:\r\n\r\nuser does not exist."));
  EXPECT_EQ(server.Requests.size(), 1);
}

TEST(AccountInformation, AServerThatDoesNotAnswerEndsWithTheTimeOut) {
  TLocalHttpServer server;
  server.Silent.insert("/viewAccount");
  TWebClient client;
  // The server keeps silent on this path, so it is the client's time-out that ends the query; 300
  // ms keeps the test short.
  client.ReadTimeoutMs = 300;
  const TAccountAnswer answer =
      QueryGeoNamesAccount(client, server.Url(QStringLiteral("/")), QStringLiteral("u"), QStringLiteral("t"));
  EXPECT_EQ(answer.Kind, mtError);
  EXPECT_EQ(answer.Text, QStringLiteral("The account information can not be retrieved."));
}

}  // namespace
}  // namespace quorvel
