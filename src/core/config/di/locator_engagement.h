#pragma once

// Registers the support chat, problem report, rating, quests and story holders with `sl`.
void registerEngagementHolders();
