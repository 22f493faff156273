/*
 * Looks up the first refused picture; null means that none was refused.
 */
#include "packing/pack_plan.h"

namespace vork {

const PackedNumber* PackResult::firstRefused() const {
    for (const PackedNumber& packed : numbers) {
        if (packed.outcome == PackOutcome::Refused) return &packed;
    }
    return nullptr;
}

}  // namespace vork
