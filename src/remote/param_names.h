#pragma once
// The names a remote client uses for the setup's values, derived from the parameter map: a
// value's name is its path in the setup document ("outputs.4.volume", "mic.bands.2",
// "echo.leftEchoGain", "outputs.0.mix.3"), so the names grow with the map. Values are in the
// units the pages show (dB, Hz, Q, ms, on/off), or the processor's integer codes on request.
#include <QJsonValue>
#include <QString>
#include <string>
#include <vector>

#include "model/setup.h"

namespace vemora {

struct RemoteName {
  std::string name;
  ParamRef ref;
  int field = -1;  // a mix gain's field; -1: the parameter's whole value
};

// Every name in the order of the map.
const std::vector<RemoteName>& RemoteNames();
const RemoteName* FindRemoteName(const std::string& name);
// The name of a parameter's field as a client sees it: a mix gain's own name, a band's or
// filter's name with ".field" appended, otherwise the parameter's name.
std::string RemoteFieldName(const ParamRef& ref, int field);
// The names that cover a parameter (a mix parameter has one per gain).
std::vector<const RemoteName*> RemoteNamesOf(const ParamRef& ref);

// The value of a name, in page units or as codes.
QJsonValue RemoteValue(const RemoteName& name, const ParamValue& value, bool raw);
// One field's code as the client sees it.
QJsonValue RemoteFieldValue(const ParamRef& ref, int field, int64_t code, bool raw);

// Writes what the client asked for into `value` (a band or filter object may name only some
// of its fields). False, with `error` naming the field and the reason, for a wrong type or an
// unknown field; values are not limited here.
bool ParseRemoteValue(const RemoteName& name, const QJsonValue& json, bool raw, ParamValue& value,
                      QString* error);

}  // namespace vemora
