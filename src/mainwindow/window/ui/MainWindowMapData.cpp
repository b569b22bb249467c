// The window's side of the map's data links (an image's record copied into the data commands' buffer
// or pasted onto the selected images) and of its zone question.
#include "imagedata/record/ImageData.h"
#include "locations/ui/TimeZoneSelection.h"
#include "mainwindow/window/ui/DataCommandsState.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "settings/Settings.h"

namespace quorvel {

void TfrmQuorvelMain::CopyDataFromMap(TImageData &record) {
  if (!FDataCommands->CopyBuffer) FDataCommands->CopyBuffer = TImageData::CreateEmpty();
  FDataCommands->CopyBuffer->Assign(record, false, true);
  UpdateActionStates();
}

void TfrmQuorvelMain::PasteDataFromMap(TImageData &record) { PasteDataCommand(record, QString()); }

bool TfrmQuorvelMain::AskTimeZoneFromMap(double date, double &offset, QString &zoneId) {
  return ExecuteTimeZoneSelection(this, offset, zoneId, *FSettings, TimeZoneData(), date);
}

}  // namespace quorvel
