#pragma once

class QObject;
class QUrl;

namespace quorvel {

// Opens a file, folder or address with the desktop's program for it. When none takes it, an error
// message centred on the owner names what could not be opened; false then.
bool OpenWithDesktop(QObject *owner, const QUrl &target);

}  // namespace quorvel
