// The sign-in screens' own logic: the code boxes (typing, deleting, pasting, the clipboard
// code), the slider puzzle's arithmetic and state, and what follows a completed sign-in; the
// boxes and the puzzle run on the real sign-in holder against the local backend.

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrlQuery>

#include "../unit/presentation/bloc/auth/auth_fixture.h"
#include "backend_routes.h"
#include "presentation/bloc/clipboard/clipboard_cubit.h"
#include "presentation/screens/auth/auth_screen_flow.h"
#include "presentation/screens/auth/widgets/captcha_puzzle.h"
#include "presentation/screens/auth/widgets/token_entry.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/theme/app_localizations.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style_app.h"
#include "qml_fixture.h"

using namespace authtest;
using namespace std::chrono_literals;
using testsupport::awaitTask;

namespace {

const QString kEmail = QStringLiteral("user@example.com");

// Reads as holding nothing and drops what is written, so the codes in these tests reach the
// clipboard holder through updateText() and the machine's own clipboard plays no part.
class NoClipboard : public ClipboardAccess {
public:
    std::optional<QString> text() override { return std::nullopt; }
    void setText(const QString&) override {}
};

// Turns a picture of the boxes into one string per character. An empty box is a single space, not
// an empty string, because that is how codeDigits() reports it: "12____" gives "1", "2" and four "
// ".
QStringList boxes(const char* shown) {
    QStringList list;
    for (const char* c = shown; *c; ++c)
        list << (*c == '_' ? QStringLiteral(" ") : QString(QChar::fromLatin1(*c)));
    return list;
}

// Puts a clipboard holder and a TokenEntry on top of the fixture's sign-in holder and records in
// `focus` the box indexes the entry asks to focus, in order.
class AuthEntryTest : public AuthFixture {
public:
    AuthEntryTest() {
        clipboard = std::make_unique<ClipboardCubit>(std::make_unique<NoClipboard>(),
                                                     [] { return QStringLiteral("/auth"); });
        entry = std::make_unique<TokenEntry>(*cubit, *clipboard);
        // The connection names no receiver, so it lasts as long as the entry does. The entry must
        // therefore go before `focus`, which the lambda writes to.
        QObject::connect(entry.get(), &TokenEntry::focusRequested,
                         [this](int index) { focus << index; });
    }
    // The entry was built on both holders, so it goes first, then the clipboard holder. Both are
    // gone before the base fixture takes its own members down. Left to member order, `focus` would
    // be destroyed before the entry.
    ~AuthEntryTest() override {
        entry.reset();
        clipboard.reset();
    }

    // Walks the real steps up to a sent code: fetch the puzzle, solve it, set the address,
    // register. A failed ASSERT here leaves only this helper, so the calling test still runs on.
    void requestCode() {
        awaitTask(cubit->getCaptchaData());
        ASSERT_TRUE(cubit->state().captchaData.has_value());
        awaitTask(cubit->sendCaptchaPuzzlePartPosition(devbackend::fake::kCaptchaX));
        cubit->setEmailText(kEmail);
        awaitTask(cubit->registerUser());
        ASSERT_EQ(cubit->state().status, AuthStatus::codeSent);
    }
    // Verification requests the backend has seen, with the tokens sent.
    QStringList sentCodes() {
        // The token is read back as a JSON integer. A code with a leading zero would come out
        // shorter, and a token that is missing or no whole number would show as "0", so the codes
        // compared here start with another digit.
        QStringList codes;
        for (const Request& request : backend.requests())
            if (request.path == QStringLiteral("/auth/verify"))
                codes << QString::number(request.jsonBody().value("token").toInteger());
        return codes;
    }
    // Lets the verification's wait pass.
    void settle() {
        // Either outcome ends the wait, so the caller has to start from another status, such as
        // codeSent. Otherwise the condition already holds from the previous check and nothing is
        // waited for.
        testsupport::pumpUntil(time.clock, [this] {
            const AuthStatus s = cubit->state().status;
            return s == AuthStatus::verified || s == AuthStatus::errorCode;
        });
    }

    std::unique_ptr<ClipboardCubit> clipboard;
    std::unique_ptr<TokenEntry> entry;
    QList<int> focus;
};

TEST(CodePasteTest, SeveralCharactersInOneBox) {
    const struct {
        const char* digits;
        int index;
        bool isPaste;
        int firstBox;
        const char* placed;
    } cases[] = {
        {"7", 0, false, 0, ""},
        {"12", 3, false, 0, ""},           // fewer than 3: typing
        {"123", 2, true, 2, "123"},        // fewer than 6: from the current box
        {"12345", 4, true, 4, "12345"},    // more than fit: placement stops at the last box
        {"123456", 3, true, 0, "123456"},  // 6 or more: the last six from the first box
        {"1234567", 0, true, 0, "234567"},
    };
    for (const auto& c : cases) {
        const CodePaste paste = CodePaste::plan(QString::fromLatin1(c.digits), c.index);
        EXPECT_EQ(paste.isPaste, c.isPaste) << c.digits;
        // For plain typing the plan's other fields are not looked at; the 0 and "" in those rows
        // are only fillers.
        if (!c.isPaste) continue;
        EXPECT_EQ(paste.firstBox, c.firstBox) << c.digits;
        // The plan keeps characters that have no box: "12345" at index 4 is still five characters
        // here, although only boxes 4 and 5 remain. The cut happens when they are placed, as the
        // next test shows with "____12".
        EXPECT_EQ(paste.characters.join(QString()), QString::fromLatin1(c.placed)) << c.digits;
    }
}

// One holder and one entry serve all rows, so each row first sets the boxes, the recorded focus
// and the status anew, then makes a single edit and compares boxes, focus and requests.
TEST_F(AuthEntryTest, EditsOfTheBoxesFillMoveTheFocusAndSendTheCodeWhenDue) {
    requestCode();
    const struct {
        const char* name;
        const char* before;  // "_" is an empty box
        int index;
        // What the box held before the edit. As a blank box holds " ", typing 4 into it arrives as
        // " 4", and an empty text means a backspace even where no digit was shown.
        const char* previous;
        const char* text;  // the box's text after the edit, as the field reports it
        const char* after;
        int focus;  // -1: no move
        bool sends;
    } cases[] = {
        {"a digit moves on", "______", 0, " ", " 4", "4_____", 1, false},
        {"typing over a digit keeps the new one", "4_____", 0, "4", "47", "7_____", 1, false},
        {"two digits count as typing", "______", 1, " ", " 12", "_2____", 2, false},
        {"a letter is no digit", "______", 1, " ", " a", "______", -1, false},
        {"three digits fill from the box", "______", 2, " ", " 123", "__123_", 5, false},
        {"a short paste stops at the last box", "______", 4, " ", " 12345", "____12", 6, false},
        {"a full paste completes the code", "______", 3, " ", " 1234567", "234567", -1, true},
        {"the last box sends even with a blank", "_2345_", 5, " ", " 9", "_23459", -1, true},
        {"backspace in a filled box empties it", "123___", 2, "3", "", "12____", -1, false},
        {"backspace in an empty box empties the one before", "123___", 3, " ", "", "12____", 2,
         false},
        {"backspace in the empty first box changes nothing", "______", 0, " ", "", "______", -1,
         false},
    };
    for (const auto& c : cases) {
        // Writes all six boxes, blanks included, so no digit of the previous row is left over.
        cubit->handlePasteCode(boxes(c.before));
        // Cleared after the boxes are filled, so that only requests caused by the edit are
        // counted.
        focus.clear();
        const qsizetype sentBefore = sentCodes().size();
        // A row that sent its code left the status at verified or errorCode; settle() would take
        // that for this row's outcome.
        cubit->setAuthStatus(AuthStatus::codeSent);
        entry->edit(c.index, QString::fromLatin1(c.previous), QString::fromLatin1(c.text));
        EXPECT_EQ(cubit->codeDigits(), boxes(c.after)) << c.name;
        // The last request counts, and -1 stands for none. The short paste at box 4 ends with a
        // request for 6, one past the last index, 5.
        EXPECT_EQ(focus.isEmpty() ? -1 : focus.last(), c.focus) << c.name;
        if (c.sends) {
            settle();
            ASSERT_EQ(sentCodes().size(), sentBefore + 1) << c.name;
        } else {
            // Showing that nothing is sent takes time: pending work runs first, then the clock
            // moves a second for a delayed send, then whatever that woke runs too.
            testsupport::runUntilIdle();
            time.clock.advance(1s);
            testsupport::runUntilIdle();
            EXPECT_EQ(sentCodes().size(), sentBefore) << c.name;
        }
    }
}

TEST_F(AuthEntryTest, AClipboardCodeIsTakenOnceAndAFreshOneAgain) {
    requestCode();
    clipboard->updateText(boxes("123456"));
    settle();
    EXPECT_EQ(sentCodes(), QStringList{QStringLiteral("123456")});
    EXPECT_EQ(cubit->state().status, AuthStatus::verified);
    // Used: the holder is back to an empty find, so the same code is not sent again.
    EXPECT_EQ(clipboard->state(), ClipboardState::loaded({}));

    // Leaves verified behind, so that the next settle() waits for the second code's own result.
    cubit->setAuthStatus(AuthStatus::codeSent);
    clipboard->updateText(boxes("654321"));
    settle();
    // Two requests in all: the second code differs from the used one and is taken without any edit
    // of the boxes. The backend refuses it, hence the errorCode below.
    EXPECT_EQ(sentCodes().size(), 2);
    EXPECT_EQ(cubit->state().status, AuthStatus::errorCode);
    // Not a code: five digits or letters are ignored.
    clipboard->updateText(boxes("12345"));
    clipboard->updateText({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")});
    testsupport::runUntilIdle();
    time.clock.advance(1s);
    testsupport::runUntilIdle();
    EXPECT_EQ(sentCodes().size(), 2);
}

// The backend's refusal reaches the user in the user's language; any other failure of the check
// says that it could not be checked rather than that the code was wrong.
TEST_F(AuthEntryTest, ARefusedCodeReadsInTheUsersLanguage) {
    requestCode();
    clipboard->updateText(boxes("654321"));
    settle();
    ASSERT_EQ(cubit->state().status, AuthStatus::errorCode);
    // Taken from the backend's real answer rather than written out, so the first two rows fail if
    // its wording and the one errorText() recognises drift apart.
    const QString refusal = cubit->state().errorMessage;
    const struct {
        QString failure;
        bool russian;
        const char* shown;
    } cases[] = {
        {refusal, false, "Invalid code. Check it and enter it again."},
        {refusal, true, "Неверный код. Проверьте его и введите ещё раз."},
        {QStringLiteral("Invalid verification code"), true,
         "Неверный код. Проверьте его и введите ещё раз."},
        {QStringLiteral("Connection refused"), false,
         "Could not check the code. Please try again."},
        {QString(), true, "Не удалось проверить код. Попробуйте ещё раз."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure.toStdString());
        EXPECT_EQ(entry->errorText(c.failure, c.russian), QString::fromUtf8(c.shown));
    }
}

// An entry reacts to finds that arrive while it exists. Here the holder already has the code when
// the second entry is built, and repeating the same find must not wake it.
TEST_F(AuthEntryTest, ACodeFoundBeforeTheBoxesWereShownIsNotTaken) {
    requestCode();
    clipboard->updateText(boxes("123456"));
    TokenEntry late(*cubit, *clipboard);
    clipboard->updateText(boxes("123456"));  // the same find again: no change
    testsupport::runUntilIdle();
    time.clock.advance(1s);
    testsupport::runUntilIdle();
    // Only the first entry took it.
    settle();
    // Both entries share one sign-in holder, so if the late one had taken the code as well, a
    // second request would show here.
    EXPECT_EQ(sentCodes().size(), 1);
}

TEST(CaptchaMathTest, PositionsStayInRangeAndTheThumbFollows) {
    // The sum is held between 0 and the range: 150 + 80 = 230 becomes 200, and 20 - 50 = -30
    // becomes 0. A zero or negative range pins the piece at 0.
    const struct {
        double position, dx, range;
        double moved;
    } moves[] = {
        {0, 50, 200, 50}, {150, 80, 200, 200}, {20, -50, 200, 0},
        {0, 30, 0, 0},    {10, 5, -20, 0},     {100, 0, 200, 100},
    };
    for (const auto& m : moves)
        EXPECT_DOUBLE_EQ(captcha_math::moved(m.position, m.dx, m.range), m.moved)
            << m.position << " + " << m.dx << " in " << m.range;

    // The thumb covers the same share of its track as the piece does of its range: 100 of 200 on a
    // track of 300 is 150. A zero range must not lead to a division by zero, and a negative track
    // gives 0.
    const struct {
        double position, range, track;
        double thumb;
    } thumbs[] = {
        {0, 200, 300, 0},     {100, 200, 300, 150},
        {200, 200, 300, 300}, {50, 0, 300, 0},  // no free range: the thumb stays at the left
        {50, 200, -10, 0},
    };
    for (const auto& t : thumbs)
        EXPECT_DOUBLE_EQ(captcha_math::thumbPosition(t.position, t.range, t.track), t.thumb);

    // Picture width less piece width, 320 - 60, and never below 0 when the piece is the wider one.
    EXPECT_DOUBLE_EQ(captcha_math::freeRange(320, 60), 260);
    EXPECT_DOUBLE_EQ(captcha_math::freeRange(50, 60), 0);
    EXPECT_DOUBLE_EQ(captcha_math::scale(400, 320), 1.25);
    // A picture without width gives scale 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(captcha_math::scale(400, 0), 0);
    // The track is the scaled picture width less two fixed amounts: 320 * 1.25 = 400, then 400 -
    // 32 - 56 = 312.
    EXPECT_DOUBLE_EQ(captcha_math::trackLength(320, 1.25), 400 - 32 - 56);
}

TEST_F(AuthEntryTest, PuzzleMovesWithinRangeFreezesWhileCheckingAndResetsOnANewCaptcha) {
    const CaptchaDataModel captcha{QStringLiteral("cap_a"), {}, {}, 40, 320, 60};
    // Seeding sets the state directly, without a request to the backend, so the geometry below
    // rests on these numbers alone.
    cubit->seed(cubit->state().copyWith({.captchaData = captcha}));
    CaptchaPuzzle puzzle(*cubit, nullptr);
    // Has to come before the drags, which arrive in screen pixels and are converted with the scale
    // this width gives.
    puzzle.setContentWidth(400);  // scale 1.25, track 312, range 260

    puzzle.dragPiece(125);  // 100 background pixels
    EXPECT_DOUBLE_EQ(puzzle.position(), 100);
    // The position is kept in background pixels and scaled back for display: 100 * 1.25 = 125. The
    // thumb gets the same share of its track, 100 / 260 * 312 = 120.
    EXPECT_DOUBLE_EQ(puzzle.pieceLeft(), 125);
    EXPECT_DOUBLE_EQ(puzzle.thumbLeft(), 100.0 / 260 * 312);
    puzzle.dragThumb(1000);
    EXPECT_DOUBLE_EQ(puzzle.position(), 260);
    EXPECT_DOUBLE_EQ(puzzle.thumbLeft(), 312);
    puzzle.dragThumb(-2000);
    EXPECT_DOUBLE_EQ(puzzle.position(), 0);
    // Starts from 0 although the drag before went far past the left end, so the excess is not
    // carried over: 156 / 312 * 260 = 130.
    puzzle.dragThumb(156);  // half the track
    EXPECT_DOUBLE_EQ(puzzle.position(), 130);

    // While a position is checked nothing moves and nothing is sent.
    cubit->seed(cubit->state().copyWith({.isCaptchaVerifying = true}));
    // Unfrozen, this drag alone would add 50 / 1.25 = 40 and bring the position to 170.
    puzzle.dragPiece(50);
    puzzle.dragThumb(50);
    puzzle.release();
    // Gives a request that release() might have started the chance to reach the backend before the
    // list is examined.
    testsupport::runUntilIdle();
    EXPECT_DOUBLE_EQ(puzzle.position(), 130);
    EXPECT_TRUE(backend.requests().isEmpty() ||
                std::none_of(backend.requests().begin(), backend.requests().end(),
                             [](const Request& r) { return r.path == "/captcha/verify"; }));

    // Another puzzle puts the piece back at the left; a narrow one keeps the thumb there.
    cubit->seed(cubit->state().copyWith(
        {.captchaData = CaptchaDataModel{QStringLiteral("cap_b"), {}, {}, 0, 50, 60},
         .isCaptchaVerifying = false}));
    EXPECT_DOUBLE_EQ(puzzle.position(), 0);
    // Checking was switched off together with the new puzzle, so it is the range that holds the
    // piece now: a picture of 50 under a piece of 60 leaves none.
    puzzle.dragThumb(100);
    puzzle.dragPiece(100);
    EXPECT_DOUBLE_EQ(puzzle.position(), 0);
    EXPECT_DOUBLE_EQ(puzzle.thumbLeft(), 0);
}

TEST_F(AuthEntryTest, ReleasingSendsThePositionRoundedAndSolvesThePuzzle) {
    awaitTask(cubit->getCaptchaData());
    ASSERT_TRUE(cubit->state().captchaData.has_value());
    CaptchaPuzzle puzzle(*cubit, nullptr);
    // With the content as wide as the picture, screen pixels and background pixels are the same.
    puzzle.setContentWidth(cubit->state().captchaData->width);  // scale 1
    // The extra 0.4 makes the rounding visible: the position is fractional while the request must
    // carry the whole number.
    puzzle.dragPiece(devbackend::fake::kCaptchaX + 0.4);
    puzzle.release();
    // release() only starts the check; the answer arrives through the event loop.
    ASSERT_TRUE(
        testsupport::pumpUntil(time.clock, [this] { return cubit->state().isCaptchaCompleted; }));
    QList<Request> checks;
    for (const Request& r : backend.requests())
        if (r.path == QStringLiteral("/captcha/verify")) checks << r;
    ASSERT_EQ(checks.size(), 1);
    // toInt() answers 0 for a number with a fraction, so an unrounded position would fail here
    // rather than be cut to fit.
    EXPECT_EQ(checks.first().jsonBody().value("x_position").toInt(), devbackend::fake::kCaptchaX);
}

TEST(AuthScreenFlowTest, OnlyASignInBeforeAPurchaseLeadsToThePurchase) {
    using F = AuthScreenFlow::FollowUp;
    // The modes are listed by hand, so a mode added to AuthScreenMode is not covered until it
    // joins the loop below.
    EXPECT_EQ(AuthScreenFlow::followUpFor(AuthScreenMode::beforePurchase), F::startPurchase);
    for (AuthScreenMode mode : {AuthScreenMode::base, AuthScreenMode::onboarding,
                                AuthScreenMode::promoPopup, AuthScreenMode::restore})
        EXPECT_EQ(AuthScreenFlow::followUpFor(mode), F::showDeviceAddedPopup);
}

// The Google button and the failed sign-in popup as views on the sign-in holder, with a browser
// stand-in that returns to the app's loopback redirect with `code`.
class GoogleSignInViewTest : public AuthFixture {
public:
    GoogleSignInViewTest() {
        // The fixture owns the sign-in holder; the locator merely hands it out and must not delete
        // it.
        sl.registerLazySingletonUnowned<AuthCubit>([this]() -> AuthCubit& { return *cubit; });
        // The theme holder is registered first because the text styles and the app theme below are
        // built on it.
        ThemeCubit& theme =
            sl.registerSingleton(std::make_unique<ThemeCubit>(logger, themeStorage));
        // The system language is fixed to English, so the result does not depend on the machine's
        // locale.
        LanguageCubit& languages = sl.registerSingleton(std::make_unique<LanguageCubit>(
            logger, language, [] { return QLocale(QLocale::English); }));
        sl.registerSingleton(std::make_unique<TextStyleApp>(theme));
        sl.registerSingleton(std::make_unique<AppTheme>(theme));
        sl.registerSingleton(std::make_unique<AppLocalizations>(languages));
        // Connected before any view is loaded, so warnings from loading count too; the destructor
        // turns them into a failure.
        QObject::connect(&qml.engine, &QQmlEngine::warnings,
                         [this](const QList<QQmlError>& errors) {
                             for (const QQmlError& e : errors) warnings << e.toString();
                         });
        // Plays the user's browser: takes the redirect address and the state out of the sign-in
        // URL and requests that address with `code` and the same state. The state has to come back
        // unchanged, since it ties the answer to the attempt. `code` is read at the moment of the
        // call, so a test sets it before each attempt.
        browser = [this](const QUrl& url) {
            const QUrlQuery asked(url);
            // The address is percent-encoded inside the query and must be fully decoded before it
            // can serve as a URL itself.
            const QString redirect =
                asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
            const QString state = asked.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
            QNetworkReply* reply = network.get(QNetworkRequest(QUrl(
                redirect + QStringLiteral("?code=") + code + QStringLiteral("&state=") + state)));
            // The reply belongs to the caller and nobody reads it, so it deletes itself once
            // finished.
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        };
    }

    ~GoogleSignInViewTest() override {
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }

    QString code;
    // Declared before `qml`, so it outlives the engine whose warnings are written to it.
    QStringList warnings;
    ThemeStorage themeStorage;
    QNetworkAccessManager network;
    testsupport::QmlFixture qml;  // last: it empties the locator before the holder goes
};

TEST_F(GoogleSignInViewTest, AFailedSignInRaisesThePopupWhoseRetrySignsIn) {
    AuthScreenFlow flow(*cubit, nullptr);
    // Set up before the click, so that the one failure signal cannot be missed.
    QSignalSpy failed(&flow, &AuthScreenFlow::googleSignInFailed);

    // The button starts the sign-in; a refused code ends it as a Google error.
    code = QStringLiteral("invalid-code");
    QObject* button = qml.load("import VoveZaz\nGoogleSignInButton { width: 360 }");
    ASSERT_NE(button, nullptr);
    // Emits the button's signal directly; no window or mouse is involved.
    QMetaObject::invokeMethod(button, "clicked");
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [this] { return cubit->state().status == AuthStatus::errorGoogle; }));
    EXPECT_EQ(failed.size(), 1);

    // Retry in the popup: a new attempt, the popup closed with the status back to initial.
    code = QStringLiteral("good-code");
    QObject* popup = qml.load("import VoveZaz\nGoogleAuthErrorPopup {}");
    ASSERT_NE(popup, nullptr);
    // The signal is declared in QML and has no C++ member to point to, so it is named as text,
    // with its argument as a QVariant.
    QSignalSpy closed(popup, SIGNAL(closeRequested(QVariant)));
    QMetaObject::invokeMethod(popup, "retry");
    // Checked without running the event loop: the popup asks to be closed within the retry call,
    // not after the new attempt ends.
    EXPECT_EQ(closed.size(), 1);
    ASSERT_TRUE(testsupport::pumpUntil(time.clock, [this] {
        return cubit->state().status == AuthStatus::verified;
    })) << cubit->state().errorMessage.toStdString();
    EXPECT_EQ(storedAccountId(), devbackend::fake::kAccountId);
    // One browser visit for each attempt, while the failure count stays at 1: the successful retry
    // raises no second popup.
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(failed.size(), 1);
}

}  // namespace
