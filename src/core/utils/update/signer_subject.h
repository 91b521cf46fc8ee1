#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// One text form of a certificate subject that both platforms' verifiers produce, so the expected
// update publisher is written once: "CN=..., OU=..., O=..., L=..., ST=..., C=..." with the
// attributes present, in that order, values in UTF-8 as they stand. Plain C++ (the Windows
// verifier is built without Qt).
namespace signer_subject {

// (short name, value) pairs in any order. Names other than CN, OU, O, L, ST and C are left out.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// None when one of the six attributes appears more than once: such a subject has no single
// reading, so it can never equal the expected publisher.
std::optional<std::string> canonical(const Attributes& attributes);

// The short name of a subject attribute's object identifier ("2.5.4.3" -> "CN"); nullptr for
// the attributes the text form leaves out.
const char* shortNameOfOid(const char* oid);

}  // namespace signer_subject
