#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace quorvel {

// One translation: installed in a folder of the locale folder, or offered by the update server.
class TLanguage {
 public:
  // An installed translation: the folder's name is its code; info.txt gives its version, flag.bmp its
  // flag. Unreadable files leave the version empty and the flag null.
  explicit TLanguage(const QString &folder);
  // A translation the update server offers.
  static std::unique_ptr<TLanguage> CreateFromServerEntry(bool isNew, const QImage &flag, double date,
                                                          const QString &code, const QString &name,
                                                          const QString &version);

  // The language's name in the interface language ("unknown" for a code the program has no name for).
  QString GetName() const { return FDisplayName; }
  QString GetLocalizedName() const;
  // The name in the language itself, from its own catalogue.
  QString GetNativeName() const;
  void UpdateName() { FDisplayName = GetLocalizedName(); }

  const QString &Code() const { return FCode; }
  const QString &Version() const { return FVersion; }
  const QImage &Flag() const { return FFlag; }
  double Date() const { return FDate; }
  bool IsNew() const { return FNew; }

 private:
  TLanguage() = default;

  QImage FFlag;
  QString FCode;
  QString FVersion;
  QString FDisplayName;
  double FDate = 0;
  bool FNew = false;
};

// A flag picture: a bitmap whose bottom-left colour is transparent. Null when it cannot be read.
QImage LoadFlag(const QString &fileName);

// The translations found in the locale folder, sorted by code.
class TLanguages {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TLanguage *GetItem(int index) const;
  // Compared without regard to case; -1 when absent.
  int IndexOfCode(const QString &code) const;
  void LoadFromFolder(const QString &localeFolder);
  void UpdateNames();

 private:
  std::vector<std::unique_ptr<TLanguage>> FItems;
};

}  // namespace quorvel
