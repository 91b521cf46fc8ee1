#pragma once

class AppLogger;
namespace engine {
class BinaryMessenger;
}

// The registration pass of Locator::_di, one function per layer, called in registration order:
// the platform's facilities, the state holders, the repositories, the backend clients and
// services, the tables and storages, and the connection engine's platform pieces.
namespace locator_parts {

void registerPlatform(AppLogger& logger);
void registerHolders();
void registerRepositories();
void registerRemote();
void registerStorage();
void registerEngine();

// The channels to the native plug-ins; without a host every call answers "not implemented".
engine::BinaryMessenger* pluginMessenger();

}  // namespace locator_parts
