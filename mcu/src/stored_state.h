#pragma once
// The state file: what the microcontroller keeps in its own memory across a restart.
#include <optional>
#include <string>

#include "model_impl.h"

namespace zel::mcu {

std::string storedStateToJson(const StoredState& state);
// Nothing when the text is not a state file of this model; `error` says why.
std::optional<StoredState> storedStateFromJson(const std::string& text, std::string& error);

}  // namespace zel::mcu
