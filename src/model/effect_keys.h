#pragma once
// The effect file's keys: every key of section "VEMORA" in the order the pages write them, the
// parameter of the map it files, and the default a missing key reads as. Values are the
// records' integer codes, unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "model/param_map.h"
#include "model/records.h"

namespace vemora {

constexpr const char* kEffectFileSection = "VEMORA";

// Which part of a parameter a key holds.
enum class FileField : uint8_t {
  Value,
  BandEnable,
  BandType,
  BandQ,
  BandFreq,
  BandGain,
  FilterType,
  FilterFreq,
  MixGain,    // index = mix input
  MixSpare,   // the first group's unused tenth slot
  InputFlag,  // index = flag 0..9
};

// The pages in the order an export writes them and an import reads them.
enum class EffectFilePage : uint8_t { InputGain, Mic, Echo, Reverb, Output };

struct EffectFileKey {
  std::string key;
  int defaultValue = 0;
  EffectFilePage page = EffectFilePage::InputGain;
  int channel = 0;  // output channel of an Output key
  ParamRef param;
  FileField field = FileField::Value;
  int index = 0;
  bool nonZeroIsOne = false;  // a reading that is not 0 is stored as 1
};

// Every key in writing order: input gain, microphone, echo, reverb, outputs 1..12.
const std::vector<EffectFileKey>& EffectFileKeys();
// The parameters the keys file, each once, in the order of their first key.
const std::vector<ParamRef>& FiledParams();
bool IsFiled(const ParamRef& ref);
// The field of the parameter's value a key holds; -1 for keys that file no parameter field
// (the mix spare slot, the input flags).
int KeyValueField(const EffectFileKey& key);
// The record field a key reads into and writes from.
int32_t* EffectKeyField(Setup& state, const EffectFileKey& key);

}  // namespace vemora
