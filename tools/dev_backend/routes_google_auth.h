#pragma once

namespace devbackend {

class DevBackend;

// Google's side of the browser sign-in: a fake authorization page that sends the browser back
// to the app's loopback redirect with a fresh code and the app's state, and a token endpoint
// that takes those codes once, only with the redirect they were issued for and the PKCE
// verifier of their challenge (the fixed code of the backend's data keeps working as before).
void addGoogleAuthRoutes(DevBackend& backend);

}  // namespace devbackend
