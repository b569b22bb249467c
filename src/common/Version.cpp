/*
 * Builds the user agent from title and version; QUORVEL_VERSION must be a string literal.
 */
#include "common/Version.h"

namespace quorvel {

QString ProgramTitle() { return QStringLiteral("Quorvel"); }

QString ProgramVersion() { return QStringLiteral(QUORVEL_VERSION); }

QString UserAgent() { return ProgramTitle() + QLatin1Char(' ') + ProgramVersion() + QStringLiteral(" beta"); }

}  // namespace quorvel
