#pragma once

#include <QString>

namespace quorvel {

struct TGpsSyncItem;

// A text of the synchronisation in the current language.
QString SyncText(const char *english);

// A signed time span for the synchronisation report: "-" for none, else "+" or "-", the days ("N Days ")
// and h, h:nn or h:nn:ss.
QString FormatSyncTimeSpan(double days);
// A camera clock offset as the synchronisation dialogs show it: "1 Day", "N Days" and "h[:nn[:ss]] Hours",
// "-" in front of a negative one ("+" too with alwaysSign); empty for no offset.
QString FormatSyncOffset(double days, bool alwaysSign = false);

// The result prompt's question for the found and the total count.
QString SyncResultText(int found, int count);

// Cells of a report row.
QString SyncTakenDateText(const TGpsSyncItem &item);
QString SyncCorrectionsText(const TGpsSyncItem &item);
QString SyncPointIndexText(const TGpsSyncItem &item);
// The caption of a report group from its first result.
QString SyncGroupCaption(const TGpsSyncItem &first);

// A date-time as the program shows one (short locale format).
QString SyncDateTimeText(double dateTime);

}  // namespace quorvel
