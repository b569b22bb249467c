#include "tracks/readers/XmlEvents.h"

#include "common/base/Errors.h"

#include <QIODevice>
#include <QStringDecoder>
#include <expat.h>

namespace quorvel {

namespace {

constexpr int kPieceBytes = 1 << 16;

bool IsAllBlank(const QByteArray &text) {
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

// Notes the name of a code page expat does not know and refuses it, so that the file is read again
// through Qt's decoder.
int RecordEncoding(void *otherEncoding, const XML_Char *name, XML_Encoding *) {
  *static_cast<QByteArray *>(otherEncoding) = name;
  return XML_STATUS_ERROR;
}

}  // namespace

TXmlEventReader::TXmlEventReader(IXmlEventHandler &handler) : FHandler(handler), FParser(nullptr) {
  StartParser(nullptr);
}

TXmlEventReader::~TXmlEventReader() { XML_ParserFree(FParser); }

void TXmlEventReader::StartParser(const char *encoding) {
  if (FParser) XML_ParserFree(FParser);
  FParser = XML_ParserCreate(encoding);
  if (!FParser) throw Error(QStringLiteral("Out of memory for the XML parser"));
  XML_SetUserData(FParser, this);
  XML_SetElementHandler(FParser, &OnStart, &OnEnd);
  XML_SetCharacterDataHandler(FParser, &OnCharacters);
  XML_SetCdataSectionHandler(FParser, &OnCdataStart, &OnCdataEnd);
  XML_SetProcessingInstructionHandler(FParser, &OnMarkup);
  XML_SetCommentHandler(FParser, &OnComment);
  XML_SetUnknownEncodingHandler(FParser, &RecordEncoding, &FOtherEncoding);
}

bool TXmlEventReader::Read(QIODevice &file) {
  for (qint64 bytesRead = 0;;) {
    if (BeforePiece && !BeforePiece(bytesRead)) return true;
    void *piece = XML_GetBuffer(FParser, kPieceBytes);
    if (!piece) throw Error(QStringLiteral("Out of memory for the XML parser"));
    const qint64 got = file.read(static_cast<char *>(piece), kPieceBytes);
    if (got < 0) throw Error(QStringLiteral("Cannot read the file. %1").arg(file.errorString()));
    bytesRead += got;
    const bool last = got == 0;
    if (XML_ParseBuffer(FParser, static_cast<int>(got), last) != XML_STATUS_OK) {
      // The declaration comes first: nothing has been passed on yet.
      if (XML_GetErrorCode(FParser) == XML_ERROR_UNKNOWN_ENCODING && QStringDecoder(FOtherEncoding.constData()).isValid() &&
          file.seek(0))
        return ReadDecoded(file);
      return Failed();
    }
    if (last) return true;
  }
}

// Expat knows UTF-8, UTF-16, Latin-1 and ASCII; a file in any other code page Qt knows (as
// "windows-1252" or "Shift_JIS") is passed to it as UTF-8, a piece at a time.
bool TXmlEventReader::ReadDecoded(QIODevice &file) {
  QStringDecoder decoder(FOtherEncoding.constData());
  StartParser("UTF-8");
  QByteArray piece(kPieceBytes, Qt::Uninitialized);
  for (qint64 bytesRead = 0;;) {
    if (BeforePiece && !BeforePiece(bytesRead)) return true;
    const qint64 got = file.read(piece.data(), kPieceBytes);
    if (got < 0) throw Error(QStringLiteral("Cannot read the file. %1").arg(file.errorString()));
    bytesRead += got;
    const QByteArray text = QString(decoder(QByteArrayView(piece.constData(), got))).toUtf8();
    if (decoder.hasError())
      throw Error(QStringLiteral("The file holds bytes that are no text in %1 (%2)").arg(QString::fromLatin1(FOtherEncoding), Where()));
    const bool last = got == 0;
    if (XML_Parse(FParser, text.constData(), static_cast<int>(text.size()), last) != XML_STATUS_OK) return Failed();
    if (last) return true;
  }
}

bool TXmlEventReader::Failed() const {
  if (FStopped && FError.isEmpty()) return false;
  const QString message = FStopped ? FError : QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(FParser)));
  throw Error(QStringLiteral("%1 (%2)").arg(message, Where()));
}

void TXmlEventReader::Stop(const QString &error) {
  if (FStopped) return;
  FStopped = true;
  FError = error;
  XML_StopParser(FParser, XML_FALSE);
}

QString TXmlEventReader::Where() const {
  return QStringLiteral("at line %1, column %2")
      .arg(XML_GetCurrentLineNumber(FParser))
      .arg(XML_GetCurrentColumnNumber(FParser) + 1);
}

// The characters come in pieces (at line ends, entities, the ends of the file's pieces); they are one
// text up to the next markup.
void TXmlEventReader::PassText() {
  if (FTextCut) ++FTextsCut;
  FTextCut = false;
  if (FText.isEmpty()) return;
  if (FInCdata || !IsAllBlank(FText)) FHandler.Text(QString::fromUtf8(FText));
  FText.resize(0);  // keeps its room for the next text
}

// No exception may pass through expat's frames: a handler's failure stops the read with its message.
template <typename THandle>
void TXmlEventReader::Guarded(void *reader, THandle handle) {
  auto *self = static_cast<TXmlEventReader *>(reader);
  try {
    self->PassText();
    if (!self->FStopped) handle(self->FHandler);
  } catch (const std::exception &error) {
    self->Stop(QString::fromUtf8(error.what()));
  }
}

void TXmlEventReader::OnStart(void *reader, const char *name, const char **attributes) {
  Guarded(reader, [&](IXmlEventHandler &handler) { handler.StartElement(name, attributes); });
}

void TXmlEventReader::OnEnd(void *reader, const char *) {
  Guarded(reader, [](IXmlEventHandler &handler) { handler.EndElement(); });
}

void TXmlEventReader::OnCharacters(void *reader, const char *text, int length) {
  auto *self = static_cast<TXmlEventReader *>(reader);
  if (self->FTextCut) return;
  try {
    const qsizetype room = kMaxTextBytes - self->FText.size();
    if (length > room) {
      self->FTextCut = true;
      length = static_cast<int>(room);
      // Never half a character.
      while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    self->FText.append(text, length);
  } catch (const std::exception &error) {
    self->Stop(QString::fromUtf8(error.what()));
  }
}

void TXmlEventReader::OnCdataStart(void *reader) {
  Guarded(reader, [](IXmlEventHandler &) {});
  static_cast<TXmlEventReader *>(reader)->FInCdata = true;
}

void TXmlEventReader::OnCdataEnd(void *reader) {
  Guarded(reader, [](IXmlEventHandler &) {});
  static_cast<TXmlEventReader *>(reader)->FInCdata = false;
}

void TXmlEventReader::OnMarkup(void *reader, const char *, const char *) { Guarded(reader, [](IXmlEventHandler &) {}); }

void TXmlEventReader::OnComment(void *reader, const char *) { Guarded(reader, [](IXmlEventHandler &) {}); }

}  // namespace quorvel
