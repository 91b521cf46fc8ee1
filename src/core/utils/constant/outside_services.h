#pragma once

#include <QString>

// Addresses of the outside services that are not the product's own (the spreadsheet service,
// Google's endpoints), compiled in from a build-time file so development runs and tests use the
// local backend.
class OutsideServices {
public:
    static QString spreadsheetOrigin();
    // The diagnostics' downloads: a 100 MB file for the speed test and a 1 MB object for each
    // variant of the configuration check.
    static QString speedtestFileUrl();
    static QString configCheckObjectUrl();
    // Google sign-in: the OAuth 2.0 authorization page (opened in the browser), the token
    // endpoint, and the origin of Firebase Authentication's identity toolkit.
    static QString googleAuthUrl();
    static QString googleTokenUrl();
    static QString identityToolkitUrl();
    // The product's short-link service, base of the QR sign-in link ("" when not configured).
    static QString shortLinkOrigin();
    // The subject of the certificate that signs update installers, in the form
    // "CN=..., OU=..., O=..., L=..., ST=..., C=..." (the attributes it has).
    static QString updatePublisher();
};
