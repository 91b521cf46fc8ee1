#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace devbackend {

class DevBackend;

// The update installers built with the backend (see update_installers/): "signed" carries a
// valid signature of the test CA's update publisher; "tampered" was changed after signing,
// "unsigned" has no signature, "wrong_signer" is signed by another subject of the same CA and
// "untrusted" by the right subject under a CA nobody trusts.
QStringList updateInstallerKinds();
// Their folder (with "ca.pem", the test CA): VOVE_UPDATE_INSTALLERS_DIR in the environment,
// else where the build put them.
QString updateInstallersDir();
// The bytes of one kind; empty when it is unknown or was not built.
QByteArray updateInstaller(const QString& kind);

// Which installer GET /app/check-updates links to from now on ("signed" at first).
void setUpdateInstaller(DevBackend& backend, const QString& kind);

// GET /app/check-updates?platform=windows: the latest version and a link to the chosen installer.
// GET /downloads/update/<kind>/<name>.exe: that installer.
// POST /dev/update-installer {"kind": "..."}: the choice for runs that use the backend as a
// process.
void addUpdateRoutes(DevBackend& backend);

}  // namespace devbackend
