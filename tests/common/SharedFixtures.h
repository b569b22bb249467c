// The pictures of the shared fixtures. A test whose sources include this header (or name
// QUORVEL_SHARED_DIR) is left out of a build without them; see quorvel_test_lacks_fixtures.
#pragma once

#include <QString>

namespace quorvel::test {

// A file of the shared fixtures' images folder.
inline QString Fixture(const QString &name) { return QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/") + name; }

}  // namespace quorvel::test
