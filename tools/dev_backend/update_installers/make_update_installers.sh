#!/usr/bin/env bash
# Builds the local backend's update installers in OUT_DIR: a tiny Windows program signed by a
# test CA made here (ca.pem), and the ways an installer can be bad: altered after signing,
# unsigned, signed by another subject of the same CA, and signed with the right subject by a CA
# nobody trusts. Keys and certificates are made anew on every build and never committed.
#
#   make_update_installers.sh OUT_DIR SOURCE_DIR CC
set -euo pipefail
out="$1"
src="$2"
cc="$3"
publisher_subject="/C=NL/O=VoveZAZ Dev/CN=VoveZAZ Update Test Signer"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

cat >"$work/ext.cnf" <<'CNF'
[req]
distinguished_name = dn
[dn]
[vove_ca]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[vove_signer]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
CNF

ossl() { openssl "$@" 2>/dev/null; }

make_ca() {  # name subject
  ossl req -x509 -newkey rsa:2048 -nodes -keyout "$work/$1.key" -out "$work/$1.pem" \
    -days 3650 -subj "$2" -config "$work/ext.cnf" -extensions vove_ca
}
make_signer() {  # name subject ca serial
  ossl req -newkey rsa:2048 -nodes -keyout "$work/$1.key" -out "$work/$1.csr" -subj "$2" \
    -config "$work/ext.cnf"
  ossl x509 -req -in "$work/$1.csr" -CA "$work/$3.pem" -CAkey "$work/$3.key" -set_serial "$4" \
    -out "$work/$1.pem" -days 3650 -extfile "$work/ext.cnf" -extensions vove_signer
}
sign() {  # signer input output
  osslsigncode sign -certs "$work/$1.pem" -key "$work/$1.key" -n "VoveZAZ update" \
    -in "$2" -out "$3" >/dev/null
}

"$cc" -nostdlib -Wl,--entry=start -s -o "$work/unsigned.exe" "$src/tiny_installer.c"

make_ca ca "/CN=VoveZAZ Test Root CA"
make_ca other_ca "/CN=Untrusted Root CA"
make_signer signer "$publisher_subject" ca 2
make_signer stranger "/C=NL/O=Someone Else/CN=Someone Else" ca 3
make_signer impostor "$publisher_subject" other_ca 4

sign signer "$work/unsigned.exe" "$work/signed.exe"
sign stranger "$work/unsigned.exe" "$work/wrong_signer.exe"
sign impostor "$work/unsigned.exe" "$work/untrusted.exe"
# One byte of the DOS stub (covered by the signature) changed after signing.
cp "$work/signed.exe" "$work/tampered.exe"
printf 'X' | dd of="$work/tampered.exe" bs=1 seek=80 conv=notrunc status=none

cp "$work/ca.pem" "$out/ca.pem"
openssl x509 -in "$work/ca.pem" -outform DER -out "$out/ca.cer"
for kind in signed tampered unsigned wrong_signer untrusted; do
  cp "$work/$kind.exe" "$out/$kind.exe"
done
