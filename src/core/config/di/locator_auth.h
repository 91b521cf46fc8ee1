#pragma once

// The sign-in holder and what only it uses: Firebase Authentication and the subscription load
// that completes a sign-in.
void registerAuthHolders();
