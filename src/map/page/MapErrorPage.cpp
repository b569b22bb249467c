#include "map/page/MapErrorPage.h"

#include "common/text/TextCatalog.h"

namespace quorvel {

QString MapErrorPageHtml(const QString &mapFile) {
  // The third text is markup of the catalogue's own (a list of causes) and is inserted as it is.
  return QStringLiteral(
             "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
             "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n<title></title>\n"
             "<style type=\"text/css\">\nbody,td,th {\n  font-family: Arial, Helvetica, sans-serif;\n}\n</style>\n"
             "</head>\n<body>\n<p align=\"center\">%1</p>\n<p align=\"center\"><b>%2</b></p>\n"
             "<p align=\"center\">%3</p>\n<p align=\"center\">%4</p>\n</body>\n</html>\n")
      .arg(GetCatalogText(763).toHtmlEscaped(), mapFile.toHtmlEscaped(), GetCatalogText(764).toHtmlEscaped(),
           GetCatalogText(765));
}

}  // namespace quorvel
