// Scripts that stand in for ExifTool in the tests of the save road: the real ExifTool, interrupted or
// watched at a chosen moment of a save.
#pragma once

#include "../../support/ChildRun.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

namespace quorvel::test {

// Whether the process runs; a zombie counts as ended: a killed grandchild stays one under a parent that
// never waits.
inline bool StillRuns(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

// A path as one word of a shell script.
inline QByteArray Quoted(const QString &text) { return '\'' + QFile::encodeName(text) + '\''; }

// An executable shell script.
inline QString Script(const QString &path, const QByteArray &body) {
  EXPECT_TRUE(WriteExecutable(path, "#!/bin/sh\n" + body)) << path.toStdString();
  return path;
}

// The real ExifTool, as "exiftool" in the folder, behind a script that passes the commands of an
// ExifTool kept open through line by line and runs the action at each line that matches the pattern (a
// case pattern of the shell), before it passes that line on. In the action, $$ is the script's process,
// which leads the group of what it starts. Other runs go straight to ExifTool.
inline QString PassingExifTool(const QString &folder, const QByteArray &pattern, const QByteArray &action) {
  return Script(folder + QStringLiteral("/exiftool"),
                "case \" $* \" in *' -stay_open '*) ;; *) exec exiftool \"$@\";; esac\n"
                "while IFS= read -r line; do\n"
                "  case $line in " + pattern + ") " + action + " </dev/null;; esac\n"
                "  printf '%s\\n' \"$line\"\n"
                "done | exiftool \"$@\"\n");
}

// PassingExifTool that runs the action once, at the first line that matches.
inline QString WatchingExifTool(const QString &folder, const QByteArray &pattern, const QByteArray &action) {
  const QByteArray done = Quoted(folder + QStringLiteral("/acted"));
  return PassingExifTool(folder, pattern, "[ -e " + done + " ] || { : > " + done + "; " + action + "; }");
}

// An action of WatchingExifTool that holds the script for good, once it has written its group into the
// file.
inline QByteArray HoldForGood(const QString &groupFile) {
  return "echo $$ > " + Quoted(groupFile) + "; while :; do sleep 1; done";
}

// Ends the group whose number a held script wrote into the file: it lives on after the program that
// started it.
inline void EndHeldGroup(const QString &groupFile) {
  QByteArray group;
  const QDeadlineTimer deadline(kChildWaitMs);
  while (group.isEmpty() && !deadline.hasExpired()) {
    group = ReadFile(groupFile).trimmed();
    if (group.isEmpty()) QThread::msleep(10);
  }
  if (!group.isEmpty()) ::kill(-static_cast<pid_t>(group.toLongLong()), SIGKILL);
}

// The real ExifTool, as "exiftool" in the folder, with a hook: once the flag file is there, the first
// temporary file it opens for writing makes it send itself the signal ("KILL", "STOP") right after the
// open, so that it dies or stops in the middle of a write.
inline QString InterruptedExifTool(const QString &folder, const char *signal, const QString &flag) {
  const QString hook = folder + QStringLiteral("/hook.config");
  QDir().mkpath(folder);
  QFile config(hook);
  EXPECT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QByteArray("no warnings 'redefine';\n"
                          "require Image::ExifTool;\n"
                          "my $open = \\&Image::ExifTool::Open;\n"
                          "*Image::ExifTool::Open = sub ($*$;$) {\n"
                          "    my $result = $open->(@_);\n"
                          "    kill '") +
               signal + "', $$ if $result and $_[2] =~ /_exiftool_tmp$/ and unlink " + Quoted(flag) +
               ";\n"
               "    return $result;\n"
               "};\n"
               "1;\n");
  config.close();
  return Script(folder + QStringLiteral("/exiftool"), "exec exiftool -config " + Quoted(hook) + " \"$@\"\n");
}

// The real ExifTool, as "exiftool" in the folder, with a hook: once it has put its new copy of a file in
// the file's place for the given time (counted over the commands it was sent), it writes its process
// group into groupFile and holds for good before it answers, so that a program killed then finds the
// file written by a command it never heard the end of.
inline QString ExifToolHeldOnceItReplacedFiles(const QString &folder, const QString &groupFile, int times) {
  const QString hook = folder + QStringLiteral("/held.config");
  QDir().mkpath(folder);
  EXPECT_TRUE(WriteFile(hook, "no warnings 'redefine';\n"
                              "require Image::ExifTool;\n"
                              // Loaded first, or it defines the sub again when ExifTool loads it to write.
                              "require 'Image/ExifTool/Writer.pl';\n"
                              "my $rename = \\&Image::ExifTool::Rename;\n"
                              "my $replaced = 0;\n"
                              "*Image::ExifTool::Rename = sub ($$$) {\n"
                              "    my $result = $rename->(@_);\n"
                              "    if ($result and $_[1] =~ /_exiftool_tmp$/ and ++$replaced == " + QByteArray::number(times) + ") {\n"
                              "        my $group = " + Quoted(groupFile) + ";\n"
                              // Whole once it is there under its name.
                              "        open(my $out, '>', \"$group.part\") or die;\n"
                              "        print $out getpgrp(), \"\\n\";\n"
                              "        close($out);\n"
                              "        rename(\"$group.part\", $group);\n"
                              "        sleep 1 while 1;\n"
                              "    }\n"
                              "    return $result;\n"
                              "};\n"
                              "1;\n"));
  return Script(folder + QStringLiteral("/exiftool"), "exec exiftool -config " + Quoted(hook) + " \"$@\"\n");
}

// ExifToolHeldOnceItReplacedFiles at the first file it replaced.
inline QString ExifToolHeldOnceItReplacedAFile(const QString &folder, const QString &groupFile) {
  return ExifToolHeldOnceItReplacedFiles(folder, groupFile, 1);
}

}  // namespace quorvel::test
