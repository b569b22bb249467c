#pragma once

#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <map>

namespace qvinfo {

// One subcommand: its usage line and what it runs. Run returns the process's exit code.
struct Command {
  QString usage;
  QString summary;
  std::function<int(const QStringList &args)> run;
};

std::map<QString, Command> &Commands();

// Registers a subcommand from a static object in its own source file.
struct Register {
  Register(const QString &name, Command command);
};

// Prints one JSON object as one line on standard output.
void PrintJson(const QJsonObject &object);

// Prints a subcommand's usage line on standard error; the exit code for wrong arguments.
int Usage(const char *usage);

// Reports an input that could not be read; the caller goes on with the others.
void PrintError(const QString &input, const QString &message);

}  // namespace qvinfo
