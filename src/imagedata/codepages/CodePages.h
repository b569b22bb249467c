#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace quorvel {

// One code page the user can choose for IPTC texts: number, normalised name, kind
// ("ISO", "ANSI", "OEM", "MAC" or empty).
class TCodePage {
 public:
  // Normalises the name as the system reports it ("1252  (ANSI - Latin I)" -> "Latin I (ANSI)").
  TCodePage(int number, const QString &systemName);

  int Number() const { return FNumber; }
  const QString &Name() const { return FName; }
  const QString &Kind() const { return FKind; }

 private:
  int FNumber;
  QString FName;
  QString FKind;
};

// The installed code pages, sorted: pages with a kind first (by kind, then by name, ignoring case),
// then those without a kind (by name).
class TCodePages {
 public:
  // The installed pages of the platform layer.
  TCodePages();
  // The given pages as the system would report them (number, system name); empty names are skipped.
  explicit TCodePages(const std::vector<std::pair<int, QString>> &pages);

  int GetCount() const { return static_cast<int>(FItems.size()); }
  const TCodePage *GetItem(int index) const;

  int GetKindCount() const;
  QString GetKind(int n) const;
  int GetCodePageCount(const QString &kind) const;
  const TCodePage *GetCodePage(const QString &kind, int n) const;

  QString GetName(int number) const;
  void Remove(int number);

 private:
  void Fill(const std::vector<std::pair<int, QString>> &pages);
  std::vector<QString> Kinds() const;

  std::vector<TCodePage> FItems;
};

// The process-wide list, built on first use.
TCodePages &GCodePages();

}  // namespace quorvel
