#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;
struct XML_ParserStruct;

namespace quorvel {

// What a reader of an XML stream does with its events. Names are as written, prefix included (no
// namespace processing); attributes come as name and value in turn, ended by a null.
class IXmlEventHandler {
 public:
  virtual ~IXmlEventHandler() = default;
  virtual void StartElement(const char *name, const char **attributes) = 0;
  virtual void EndElement() = 0;
  // The characters between two pieces of markup, entities resolved. Blanks only come from a CDATA
  // section alone, as a document tree would keep them.
  virtual void Text(const QString &text) = 0;
};

// Reads an XML file as a stream of events, a piece of the file at a time, through expat: several
// times as fast as Qt's stream reader, which made reading large tracks slow. Entities that name other
// files are never read.
class TXmlEventReader {
 public:
  // The bytes of one text between two pieces of markup; the rest of a longer one is left out.
  static constexpr qsizetype kMaxTextBytes = 1 << 20;

  explicit TXmlEventReader(IXmlEventHandler &handler);
  // Asked before each further piece of the file is read, with the bytes read so far: false ends the
  // read there as if the file ended, without the check that the document was closed.
  std::function<bool(qint64 bytesRead)> BeforePiece;

  ~TXmlEventReader();
  TXmlEventReader(const TXmlEventReader &) = delete;
  TXmlEventReader &operator=(const TXmlEventReader &) = delete;

  // True when the file was read to its end, false when a handler stopped the read without an error. A
  // file that is no well-formed XML, or a stop with an error, throws Error.
  bool Read(QIODevice &file);
  // Ends the read from within a handler; an empty error means cancelled.
  void Stop(const QString &error = QString());
  // The texts cut at the bound so far.
  qint64 TextsCut() const { return FTextsCut; }

 private:
  static void OnStart(void *reader, const char *name, const char **attributes);
  static void OnEnd(void *reader, const char *name);
  static void OnCharacters(void *reader, const char *text, int length);
  static void OnCdataStart(void *reader);
  static void OnCdataEnd(void *reader);
  static void OnMarkup(void *reader, const char *, const char *);
  static void OnComment(void *reader, const char *);
  // Passes the text so far and then calls the handler, unless the read was stopped.
  template <typename THandle>
  static void Guarded(void *reader, THandle handle);
  void StartParser(const char *encoding);
  bool ReadDecoded(QIODevice &file);
  // False when a handler stopped the read without an error; throws otherwise.
  bool Failed() const;
  void PassText();
  QString Where() const;

  IXmlEventHandler &FHandler;
  XML_ParserStruct *FParser;
  QByteArray FText;  // the characters since the last markup, as UTF-8
  bool FTextCut = false;
  qint64 FTextsCut = 0;
  QByteArray FOtherEncoding;  // a code page the file declares that expat does not know
  bool FInCdata = false;
  bool FStopped = false;
  QString FError;
};

}  // namespace quorvel
