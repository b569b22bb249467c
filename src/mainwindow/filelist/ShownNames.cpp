/*
 * Gives the translated hint for an entry whose name is not valid UTF-8; folder and file each have
 * a whole text of their own, so both translate independently, and only the file's speaks of
 * saving.
 */
#include "mainwindow/filelist/ShownNames.h"

#include <QCoreApplication>

namespace quorvel {

QString NameNotTextHint(bool folder) {
  return folder ? QCoreApplication::translate("FileList",
                                              "The name of this folder is not valid UTF-8: it is shown, but cannot be "
                                              "opened here. Rename it in a file manager to open it.")
                : QCoreApplication::translate("FileList",
                                              "The name of this file is not valid UTF-8: it is shown, but cannot be "
                                              "opened or saved here. Rename it in a file manager to open it.");
}

}  // namespace quorvel
