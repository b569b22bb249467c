#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// The mode of a new file that only its user may read: everything in the program's data folder.
constexpr int kPrivateFileMode = 0600;
// The mode of a new file the user hands on (exports, copies): the user's umask decides.
constexpr int kSharedFileMode = 0666;

// Replaces a file all at once or not at all. The bytes go into a new file beside the target; every
// write, the sync to disk and the close are checked, and only then is the new file renamed over the
// target. On any error the target keeps its old bytes and ErrorString() says why. A full disk thus
// never leaves a file cut short or empty.
//
// A new target gets the mode given (the umask applies); a target that exists keeps its own mode,
// without bits the mode given lacks. A symbolic link is followed: the file it names is replaced.
class TSafeFileWriter {
 public:
  explicit TSafeFileWriter(const QString &fileName, int mode = kPrivateFileMode);
  ~TSafeFileWriter();
  TSafeFileWriter(const TSafeFileWriter &) = delete;
  TSafeFileWriter &operator=(const TSafeFileWriter &) = delete;

  bool Open();
  // False once any write failed; the later ones then do nothing.
  bool Write(const char *data, qint64 size);
  bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
  // Syncs, closes and renames; false (the target unchanged) when any step or an earlier write failed.
  bool Commit();
  // Drops the new file; the target stays as it is.
  void Discard();

  QString FileName() const { return FFileName; }
  // The reason of the first failure, as the system gives it ("No space left on device").
  QString ErrorString() const { return FError; }
  // "The file "NAME" could not be written (REASON); it was left as it was."
  QString ErrorMessage() const;

 private:
  bool Fail(const QString &step);

  QString FFileName;
  QString FTarget;  // the file the name leads to, after symbolic links
  QString FTemporary;
  int FMode;
  int FHandle = -1;
  bool FFailed = false;
  QString FError;
};

// Replaces the file with the bytes through TSafeFileWriter; throws Error with ErrorMessage() on failure.
void WriteFileSafely(const QString &fileName, const QByteArray &bytes, int mode = kPrivateFileMode);
// The same without the exception: false with the message in *error (when given).
bool TryWriteFileSafely(const QString &fileName, const QByteArray &bytes, QString *error = nullptr,
                        int mode = kPrivateFileMode);

}  // namespace quorvel
