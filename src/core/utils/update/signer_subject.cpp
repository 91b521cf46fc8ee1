/*
 * Writes a subject's attributes in one fixed order, whatever order the certificate lists them in,
 * and maps object identifiers to the short names used there. Both directions rest on one table,
 * whose row order is the order of the text.
 */
#include "core/utils/update/signer_subject.h"

#include <array>
#include <cstring>

namespace signer_subject {

namespace {
struct Known {
    const char* name;
    const char* oid;
};
// The order of the text form: most specific first, as Windows shows a signer.
constexpr std::array<Known, 6> kKnown{{
    {"CN", "2.5.4.3"},
    {"OU", "2.5.4.11"},
    {"O", "2.5.4.10"},
    {"L", "2.5.4.7"},
    {"ST", "2.5.4.8"},
    {"C", "2.5.4.6"},
}};
}  // namespace

std::optional<std::string> canonical(const Attributes& attributes) {
    std::string text;
    for (const Known& known : kKnown) {
        int seen = 0;
        // Scans the full list for each known name, so a second CN is noticed even when other
        // attributes stand between. With no known attribute the text is empty, not none.
        for (const auto& [name, value] : attributes) {
            if (name != known.name) continue;
            if (++seen > 1) return std::nullopt;
            if (!text.empty()) text += ", ";
            text += name + "=" + value;
        }
    }
    return text;
}

const char* shortNameOfOid(const char* oid) {
    if (!oid) return nullptr;
    for (const Known& known : kKnown)
        if (std::strcmp(known.oid, oid) == 0) return known.name;
    return nullptr;
}

}  // namespace signer_subject
