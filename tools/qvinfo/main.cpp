/*
 * Picks a subcommand by the first argument and hands it the rest. The commands have already
 * registered themselves during static initialisation, so a new one needs no change here. The
 * subcommand's result becomes the exit code.
 */
#include "Registry.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void PrintHelp() {
  std::printf("usage: qvinfo COMMAND [ARGUMENTS...]\n\n"
              "Prints what the program's own logic makes of its inputs, one JSON object per line.\n"
              "An input that cannot be read is reported on standard error, the others still go through,\n"
              "and the exit code is then non-zero.\n\ncommands:\n");
  // The map is ordered by its key, so commands are listed by name.
  for (const auto &[name, command] : qvinfo::Commands()) {
    std::printf("  %s %s\n      %s\n", qUtf8Printable(name), qUtf8Printable(command.usage),
                qUtf8Printable(command.summary));
  }
}

}  // namespace

int main(int argc, char *argv[]) {
  // Must exist before a command runs, since applicationDirPath() depends on it.
  QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
    PrintHelp();
    // Help that was asked for succeeds; a missing command counts as wrong usage.
    return args.isEmpty() ? 2 : 0;
  }
  const QString name = args.takeFirst();
  const auto found = qvinfo::Commands().find(name);
  if (found == qvinfo::Commands().end()) {
    std::fprintf(stderr, "qvinfo: unknown command '%s' (see qvinfo --help)\n", qUtf8Printable(name));
    return 2;
  }
  return found->second.run(args);
}
