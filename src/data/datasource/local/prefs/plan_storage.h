#pragma once

#include "data/datasource/local/prefs/base_storage.h"

// Holds no keys yet; the repositories take it so that later settings have a home.
class PlanStorage : public BaseStorage {};
