/*
 * Converts the height record to and from a one-key JSON object; writer and reader must use the
 * same key.
 */
#include "game/profile/ProgressData.h"

#include "game/profile/JsonReader.h"
#include "game/profile/JsonWriter.h"

namespace game {

nlohmann::ordered_json ProgressData::ToJson() const {
    nlohmann::ordered_json j;
    j["recordedHighestHeight"] = JsonWriter::Float(recordedHighestHeight);
    return j;
}

void ProgressData::FromJson(const JsonReader& reader) {
    reader.Read("recordedHighestHeight", recordedHighestHeight);
}

}  // namespace game
