// GIO's headers name struct members after words Qt defines as macros: they come before any Qt header.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "platform/DesktopApplications.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace quorvel {

namespace {

// Drops one reference, so a pointer using it must own one; unique_ptr doesn't call it for null.
struct TObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using TAppInfoPtr = std::unique_ptr<GAppInfo, TObjectUnref>;

// Frees the list nodes and drops a reference on each element, so the list must own its elements as
// well.
struct TListFree {
  void operator()(GList *list) const { g_list_free_full(list, g_object_unref); }
};
using TObjectList = std::unique_ptr<GList, TListFree>;

struct TCharFree {
  void operator()(gchar *text) const { g_free(text); }
};

[[noreturn]] void Fail(const QString &text) { throw std::runtime_error(text.toStdString()); }

// The icon still belongs to the application and is not released here. An application without an
// icon fails both type checks and gives an empty name.
QString IconNameOf(GAppInfo *application) {
  GIcon *icon = g_app_info_get_icon(application);
  if (G_IS_THEMED_ICON(icon)) {
    // A themed icon lists its names by preference; the first is kept and its fallbacks are
    // dropped.
    const gchar *const *names = g_themed_icon_get_names(G_THEMED_ICON(icon));
    return names && names[0] ? QString::fromUtf8(names[0]) : QString();
  }
  if (G_IS_FILE_ICON(icon)) {
    // The path is a newly allocated string, and null when the file has no local path.
    const std::unique_ptr<gchar, TCharFree> path(g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon))));
    return path ? QFile::decodeName(path.get()) : QString();
  }
  return {};
}

TDesktopApplication Describe(GAppInfo *application) {
  return {QString::fromUtf8(g_app_info_get_id(application)), QString::fromUtf8(g_app_info_get_name(application)),
          IconNameOf(application)};
}

// The type GIO gives the file itself (a folder is inode/directory, a file is read when its name is
// not enough); one that cannot be queried, missing or unreadable, is typed by its name.
QByteArray ContentType(const QString &path) {
  const QByteArray name = QFile::encodeName(path);
  const std::unique_ptr<GFile, TObjectUnref> file(g_file_new_for_path(name.constData()));
  const std::unique_ptr<GFileInfo, TObjectUnref> info(
      g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  // A failed query leaves info null, which leads to the guess by name below, as does a missing
  // attribute.
  if (const char *type = info ? g_file_info_get_attribute_string(info.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE) : nullptr)
    return QByteArray(type);
  gboolean uncertain = false;
  const std::unique_ptr<gchar, TCharFree> type(g_content_type_guess(name.constData(), nullptr, 0, &uncertain));
  return QByteArray(type.get());
}

// False means that applications which accept only local paths, not URIs, count too. Null when the
// type has no default.
TAppInfoPtr DefaultForType(const QByteArray &type) { return TAppInfoPtr(g_app_info_get_default_for_type(type.constData(), false)); }

// The type's applications with its default first.
std::vector<TDesktopApplication> ApplicationsForType(const QByteArray &type) {
  // With default B and GIO's list A, B, C the result is B, A, C: the default goes in first and is
  // skipped when the list reaches it.
  std::vector<TDesktopApplication> applications;
  QString defaultId;
  if (const TAppInfoPtr chosen = DefaultForType(type)) {
    applications.push_back(Describe(chosen.get()));
    defaultId = applications.front().Id;
  }
  // GIO lists the type's applications in the order of its associations, not with the default first.
  const TObjectList all(g_app_info_get_all_for_type(type.constData()));
  for (GList *entry = all.get(); entry; entry = entry->next) {
    TDesktopApplication application = Describe(G_APP_INFO(entry->data));
    if (application.Id != defaultId) applications.push_back(std::move(application));
  }
  return applications;
}

// The files as GIO hands them to an application; the list owns them.
TObjectList FileList(const QStringList &paths) {
  GList *files = nullptr;
  // Prepending avoids a walk to the list's end for each file; the reversal afterwards restores the
  // order of the paths.
  for (const QString &path : paths) files = g_list_prepend(files, g_file_new_for_path(QFile::encodeName(path).constData()));
  return TObjectList(g_list_reverse(files));
}

}  // namespace

QString DesktopContentType(const QString &path) { return QString::fromUtf8(ContentType(path)); }

TDesktopApplication DefaultApplicationForFile(const QString &path) {
  const TAppInfoPtr application = DefaultForType(ContentType(path));
  return application ? Describe(application.get()) : TDesktopApplication{};
}

// Intersects the applications by type: the first type supplies the list and its order, and later
// types only remove from it. If the first gives B, A, C and the second C, B, the result is B, C.
std::vector<TDesktopApplication> ApplicationsForFiles(const QStringList &paths) {
  std::vector<TDesktopApplication> common;
  QSet<QByteArray> typesSeen;
  for (const QString &path : paths) {
    const QByteArray type = ContentType(path);
    // A type already seen can't change the intersection, so its applications are not looked up
    // again.
    if (typesSeen.contains(type)) continue;
    typesSeen.insert(type);
    if (typesSeen.size() == 1) {
      common = ApplicationsForType(type);
      continue;
    }
    QSet<QString> ids;
    for (const TDesktopApplication &application : ApplicationsForType(type)) ids.insert(application.Id);
    std::erase_if(common, [&ids](const TDesktopApplication &application) { return !ids.contains(application.Id); });
  }
  return common;
}

void LaunchApplication(const QString &applicationId, const QStringList &paths) {
  const TAppInfoPtr application(G_APP_INFO(g_desktop_app_info_new(applicationId.toUtf8().constData())));
  if (!application) Fail(QStringLiteral("The application \"%1\" is not installed.").arg(applicationId));
  const TObjectList files = FileList(paths);
  // GLib requires the error pointer to be null before the call.
  GError *error = nullptr;
  // GIO builds the argument list from the Exec line and starts it without a shell.
  if (!g_app_info_launch(application.get(), files.get(), nullptr, &error)) {
    // The message is copied first, because clearing the error frees it.
    const QString reason = error ? QString::fromUtf8(error->message) : QString();
    g_clear_error(&error);
    Fail(QStringLiteral("\"%1\" could not be started: %2").arg(QString::fromUtf8(g_app_info_get_name(application.get())), reason));
  }
}

// Works in two passes: the paths are first grouped by default application, then each group is
// started once. For a.txt, b.png and c.txt, with E for text and V for images, E gets a.txt and
// c.txt, then V gets b.png.
void OpenWithDefaultApplications(const QStringList &paths) {
  std::vector<std::pair<QString, QStringList>> groups;
  QStringList failures;
  for (const QString &path : paths) {
    const QString id = DefaultApplicationForFile(path).Id;
    if (id.isEmpty()) {
      failures.append(QStringLiteral("No application is registered to open \"%1\".").arg(path));
      continue;
    }
    // A linear search in a vector keeps the groups in the order in which their applications first
    // appear, which a map sorted by id would not.
    auto group = std::find_if(groups.begin(), groups.end(), [&id](const auto &entry) { return entry.first == id; });
    if (group == groups.end()) groups.emplace_back(id, QStringList{path});
    else group->second.append(path);
  }
  for (const auto &[id, files] : groups) {
    // Caught for each group, so that one failed start does not keep the later groups from
    // starting.
    try {
      LaunchApplication(id, files);
    } catch (const std::runtime_error &error) {
      failures.append(QString::fromStdString(error.what()));
    }
  }
  // Thrown only after the last group was tried, with one failure per line.
  if (!failures.isEmpty()) Fail(failures.join(QLatin1Char('\n')));
}

}  // namespace quorvel
