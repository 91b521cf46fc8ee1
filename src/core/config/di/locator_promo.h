#pragma once

// Registers the promo-code, sub-account and deep-link state holders with `sl`.
void registerPromoHolders();
