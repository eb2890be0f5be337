#pragma once
// Where each parameter of the map lives in the editor's records, and the one routine that
// stores a reply there.
#include <array>
#include <cstdint>

#include "model/param_map.h"
#include "model/records.h"

namespace vemora {

// The record field of a parameter; nullptr when the parameter is of another kind or the
// reference is outside its family.
int32_t* ValueField(Setup& state, const ParamRef& ref);
PeqBand* BandField(Setup& state, const ParamRef& ref);
PassFilter* FilterField(Setup& state, const ParamRef& ref);
std::array<int32_t, kMixGainCount>* MixField(Setup& state, const ParamRef& ref);
// The same, read-only.
int32_t ValueOf(const Setup& state, const ParamRef& ref);

// The field of an echo or reverb parameter within its record.
int32_t* EchoParamField(EchoRecord& echo, int index);
int32_t* ReverbParamField(ReverbRecord& reverb, int index);

// Stores one reply (a parameter's reply code, its words as received) into the records.
// Gang rows take their row from word1. False for codes that report no parameter, and for gang
// rows outside the table.
bool StoreReply(Setup& state, const LongCommand& reply);
// The same with the reply's layout already looked up.
bool StoreReply(Setup& state, const ReplyLayout& layout, const LongCommand& reply);

// Stores a reply that belongs to the input gain record (source levels and mutes, input source,
// digital input); false for other codes.
bool StoreReportedValue(InputGainRecord& record, int code, int word1, int word2);

}  // namespace vemora
