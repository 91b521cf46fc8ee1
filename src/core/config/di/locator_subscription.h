#pragma once

// Registers the subscription, plan and payment state holders with `sl`.
void registerSubscriptionHolders();
