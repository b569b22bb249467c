#pragma once

#include <QList>
#include <QString>

namespace quorvel {

// How an argument is written into a call; tests use the kind to check each argument on the page.
enum class TMapArgKind { Integer, Real, Boolean, Text, Json };

struct TMapCallArg {
  TMapArgKind Kind;
  QString Text;  // as written into the call, quotes included for a text
};

// One call of a function of the page's QVM object.
struct TMapCall {
  QString Function;
  QList<TMapCallArg> Args;
  bool Early = false;  // may run before the page reported that it is ready

  // "function(arg, arg)" without the "QVM." that the bridge puts in front.
  QString Text() const;
};

}  // namespace quorvel
