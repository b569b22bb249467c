// A child program for the tests of failing writes: it writes the program's stores the way the program
// does and says on standard output what it was told. Commands:
//   settings FOLDER                  loads and saves the settings of the data folder FOLDER/Quorvel_beta
//   queue FOLDER FIRST SECOND        queues a small change of FIRST, prints the queue file's size and
//                                    SHA-256, then queues a change of SECOND too large for the file
// Exit code 1 when a write was refused.
#include "../support/StoreChildHome.h"

#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

#include <cstdio>

namespace {

using namespace quorvel;

int SaveSettings(const QString &folder) {
  TSettings settings(test::HomeFolders(folder, test::kStoreChildHome), MakeSettingsLists);
  try {
    settings.Load();
    settings.Save();
  } catch (const std::exception &error) {
    std::printf("%s\n", error.what());
    return 1;
  }
  return 0;
}

int QueueTwo(const QString &folder, const QString &first, const QString &second) {
  TSettings settings(test::HomeFolders(folder, test::kStoreChildHome), MakeSettingsLists);
  settings.Load();
  // No program to run: the saves fail at once and only the queue file matters.
  settings.ExifToolCustomPath = folder + QStringLiteral("/no-exiftool");
  int result = 0;
  TImageDataQueue queue(settings, 1);
  queue.OnQueueFileError = [&result](const QString &message) {
    std::printf("%s\n", qUtf8Printable(message));
    result = 1;
  };
  TImageDataPtr small = TImageData::CreateEmpty(first);
  small->EnsureLoaded();
  small->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Lima")));
  queue.Add({small});
  QFile written(queue.GetSessionFileName());
  if (written.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = written.readAll();
    std::printf("written %lld %s\n", static_cast<long long>(bytes.size()),
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().constData());
  }
  TImageDataPtr large = TImageData::CreateEmpty(second);
  large->EnsureLoaded();
  large->SetValue(TImageDataItemType::IptcCaption, Variant(QString(200000, u'x')));
  queue.Add({large});
  std::fflush(stdout);
  return result;
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() == 2 && args[0] == QLatin1String("settings")) return SaveSettings(args[1]);
  if (args.size() == 4 && args[0] == QLatin1String("queue")) return QueueTwo(args[1], args[2], args[3]);
  std::fprintf(stderr, "usage: qv_store_child settings FOLDER | queue FOLDER FIRST SECOND\n");
  return 2;
}
