/*
 * Keeps the table of subcommands, filled by static Register objects before main searches it, and
 * the output helpers that commands share.
 */
#include "Registry.h"

#include <QJsonDocument>
#include <cstdio>

namespace qvinfo {

// Building the map on first call makes it ready for Register objects in other source files,
// whatever their initialisation order.
std::map<QString, Command> &Commands() {
  static std::map<QString, Command> commands;
  return commands;
}

// emplace keeps the existing entry if a name is registered twice.
Register::Register(const QString &name, Command command) { Commands().emplace(name, std::move(command)); }

void PrintJson(const QJsonObject &object) {
  const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  std::fputc('\n', stdout);
}

int Usage(const char *usage) {
  std::fprintf(stderr, "usage: qvinfo %s\n", usage);
  return 2;
}

void PrintError(const QString &input, const QString &message) {
  std::fprintf(stderr, "qvinfo: %s: %s\n", qUtf8Printable(input), qUtf8Printable(message));
}

}  // namespace qvinfo
