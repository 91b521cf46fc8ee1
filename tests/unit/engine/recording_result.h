/*
 * Turns the answers given to a MethodResult into vector entries: recordInto builds a result whose
 * three callbacks each append one RecordedAnswer.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/encodable_value.h"
#include "engine/method_result.h"

// Collects every answer a MethodResult delivers, so tests can check how many arrived.
struct RecordedAnswer {
    // Tells which fields count: code and message stay empty except for kError, and value stays
    // null for kNotImplemented.
    enum Kind { kSuccess, kError, kNotImplemented } kind;
    engine::EncodableValue value;  // result, or error details
    std::string code;
    std::string message;
};

// The callbacks hold the bare pointer, so the vector must outlive the returned result.
inline std::unique_ptr<engine::MethodResult> recordInto(std::vector<RecordedAnswer>* answers) {
    return std::make_unique<engine::MethodResultFunctions>(
        [answers](const engine::EncodableValue& result) {
            answers->push_back({RecordedAnswer::kSuccess, result, {}, {}});
        },
        [answers](const std::string& code, const std::string& message,
                  const engine::EncodableValue& details) {
            answers->push_back({RecordedAnswer::kError, details, code, message});
        },
        [answers] {
            answers->push_back({RecordedAnswer::kNotImplemented, {}, {}, {}});
        });
}
