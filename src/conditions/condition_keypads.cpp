/*
 * Works out a keypad's face from the field and the contract: the lots' face needs no contract,
 * while the three price fields share one face built from the contract's tick.
 */
#include "conditions/condition_keypads.h"

#include "model/contract_model.h"

namespace fc::conditions {

KeypadFace keypadFace(KeypadField field, const ContractModel* contract) {
    KeypadFace face;
    if (field == KeypadField::count) {
        face.hideTick = true;
        face.hideHint = true;
        return face;
    }
    if (!contract) return face;
    face.title = "价格(最小变动价位:" + contract->tickSize + ")";
    face.step = contract->tickSize;
    face.decimals = static_cast<int>(contract->precisions);
    face.hideTick = true;
    return face;
}

}  // namespace fc::conditions
