/*
 * Builds a JSON configuration full of marker strings, together with the list of those same
 * markers. planted() makes a marker from a short label, configWithEveryCredential() puts markers
 * into the credential fields, and plantedCredentialValues() returns them for searching. The two
 * lists are tied only by the label text, so a credential added to one has to be added to the other
 * under the same label. Nothing is kept between calls; the same label gives an equal string each
 * time.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// A tunnel configuration with one outbound (or endpoint) of every kind that carries
// credentials, each credential a distinct value that must never reach a log: tests plant it in
// backend replies and then look for the values.
namespace testsupport {

inline QString planted(const char* what) {
    // The label sits between a fixed prefix and a fixed suffix, so a hit in a log names the field
    // that leaked. The suffix also keeps similar labels apart: the marker for "hy-auth" is not a
    // substring of the one for "hy-auth-str", so finding the second does not report the first as
    // well.
    return QStringLiteral("PLANTED-%1-7f3a9c").arg(QLatin1String(what));
}

// Every planted value of configWithEveryCredential().
inline QStringList plantedCredentialValues() {
    // Must match the planted() calls in configWithEveryCredential() one for one. A label missing
    // here means its leak goes unnoticed; a label found only here is searched for but can never
    // turn up. The "PUBLIC-..." strings of the configuration are left out, so a log that shows a
    // public key does not count as a leak.
    return {planted("vless-uuid"),
            planted("vmess-uuid"),
            planted("reality-short-id"),
            planted("trojan-password"),
            planted("ss-password"),
            planted("ss-plugin-opts"),
            planted("socks-username"),
            planted("socks-password"),
            planted("http-username"),
            planted("http-password"),
            planted("hy-auth"),
            planted("hy-auth-str"),
            planted("hy-obfs"),
            planted("hy2-password"),
            planted("hy2-obfs-password"),
            planted("tuic-uuid"),
            planted("tuic-password"),
            planted("wg-private-key"),
            planted("wg-psk"),
            planted("wg-peer-psk"),
            planted("ssh-user"),
            planted("ssh-password"),
            planted("ssh-private-key"),
            planted("ssh-passphrase"),
            planted("shadowtls-password"),
            planted("anytls-password"),
            planted("ep-private-key"),
            planted("ep-peer-psk"),
            planted("tailscale-auth-key")};
}

inline QJsonObject configWithEveryCredential() {
    const auto tls = [](QJsonObject extra = {}) {
        QJsonObject t{{"enabled", true}, {"server_name", "www.example.com"}};
        // Entries of `extra` are laid over the two defaults, and insert() replaces an existing
        // key, so a caller could also override "enabled" or "server_name".
        for (auto it = extra.begin(); it != extra.end(); ++it) t.insert(it.key(), it.value());
        return t;
    };
    // Credentials sit at several depths: directly in an outbound, in a nested object
    // (tls.reality.short_id, the hysteria2 obfs.password) and inside an array
    // (peers[].pre_shared_key). Code that masks only top-level fields would therefore let some
    // through. The key "obfs" is itself the secret string in hysteria but an object holding one in
    // hysteria2. The tag "proxy" of the vless entry is named by the selector and by the route's
    // "final", so renaming it means changing all three.
    const QJsonArray outbounds{
        QJsonObject{{"type", "selector"}, {"tag", "Germany"}, {"outbounds", QJsonArray{"proxy"}}},
        QJsonObject{
            {"type", "vless"},
            {"tag", "proxy"},
            {"server", "203.0.113.10"},
            {"server_port", 443},
            {"uuid", planted("vless-uuid")},
            {"tls", tls({{"reality", QJsonObject{{"enabled", true},
                                                 {"public_key", "PUBLIC-reality-key"},
                                                 {"short_id", planted("reality-short-id")}}}})}},
        QJsonObject{{"type", "vmess"}, {"tag", "vmess"}, {"uuid", planted("vmess-uuid")}},
        QJsonObject{
            {"type", "trojan"}, {"tag", "trojan"}, {"password", planted("trojan-password")}},
        QJsonObject{{"type", "shadowsocks"},
                    {"tag", "ss"},
                    {"method", "2022-blake3-aes-128-gcm"},
                    {"password", planted("ss-password")},
                    {"plugin", "obfs-local"},
                    {"plugin_opts", planted("ss-plugin-opts")}},
        QJsonObject{{"type", "socks"},
                    {"tag", "socks"},
                    {"username", planted("socks-username")},
                    {"password", planted("socks-password")}},
        QJsonObject{{"type", "http"},
                    {"tag", "http"},
                    {"username", planted("http-username")},
                    {"password", planted("http-password")}},
        QJsonObject{{"type", "hysteria"},
                    {"tag", "hy"},
                    {"auth", planted("hy-auth")},
                    {"auth_str", planted("hy-auth-str")},
                    {"obfs", planted("hy-obfs")}},
        QJsonObject{{"type", "hysteria2"},
                    {"tag", "hy2"},
                    {"password", planted("hy2-password")},
                    {"obfs", QJsonObject{{"type", "salamander"},
                                         {"password", planted("hy2-obfs-password")}}}},
        QJsonObject{{"type", "tuic"},
                    {"tag", "tuic"},
                    {"uuid", planted("tuic-uuid")},
                    {"password", planted("tuic-password")}},
        QJsonObject{{"type", "wireguard"},
                    {"tag", "wg"},
                    {"private_key", planted("wg-private-key")},
                    {"peer_public_key", "PUBLIC-wg-peer"},
                    {"pre_shared_key", planted("wg-psk")},
                    {"peers", QJsonArray{QJsonObject{{"public_key", "PUBLIC-wg-peer"},
                                                     {"pre_shared_key", planted("wg-peer-psk")}}}}},
        QJsonObject{{"type", "ssh"},
                    {"tag", "ssh"},
                    {"user", planted("ssh-user")},
                    {"password", planted("ssh-password")},
                    {"private_key", planted("ssh-private-key")},
                    {"private_key_passphrase", planted("ssh-passphrase")}},
        QJsonObject{{"type", "shadowtls"},
                    {"tag", "stls"},
                    {"version", 3},
                    {"password", planted("shadowtls-password")}},
        QJsonObject{
            {"type", "anytls"}, {"tag", "anytls"}, {"password", planted("anytls-password")}},
        QJsonObject{{"type", "direct"}, {"tag", "direct"}},
    };
    // WireGuard appears here as well as among the outbounds, with labels of its own ("ep-..."
    // instead of "wg-..."), so a found value tells which of the two sections it came from.
    const QJsonArray endpoints{
        QJsonObject{{"type", "wireguard"},
                    {"tag", "wg-ep"},
                    {"private_key", planted("ep-private-key")},
                    {"peers", QJsonArray{QJsonObject{{"public_key", "PUBLIC-ep-peer"},
                                                     {"pre_shared_key", planted("ep-peer-psk")}}}}},
        QJsonObject{
            {"type", "tailscale"}, {"tag", "ts-ep"}, {"auth_key", planted("tailscale-auth-key")}},
    };
    // The log, dns, inbounds and route sections hold no planted value; they give the credentials
    // the surroundings of a whole configuration. Code that handles only "outbounds" would miss the
    // three markers under "endpoints".
    return QJsonObject{
        {"log", QJsonObject{{"level", "info"}}},
        {"dns",
         QJsonObject{{"servers", QJsonArray{QJsonObject{
                                     {"tag", "local"}, {"type", "udp"}, {"server", "1.1.1.1"}}}}}},
        {"inbounds", QJsonArray{QJsonObject{{"type", "tun"}, {"tag", "tun-in"}}}},
        {"outbounds", outbounds},
        {"endpoints", endpoints},
        {"route", QJsonObject{{"rules", QJsonArray{}}, {"final", "proxy"}}},
    };
}

}  // namespace testsupport
