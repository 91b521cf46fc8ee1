#pragma once

#include <QString>

namespace web_view_sample {

// A small self-contained payment page, shown where no backend page is at hand (the screenshot
// tool).
QString pageAddress();

}  // namespace web_view_sample
