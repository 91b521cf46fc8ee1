/*
 * Looks up fixed announcement texts by product key and language and hands them to QML as a map.
 * The path is short: textsOf() asks ProductDetailText::of(), which scans the table built by
 * products() and copies out the English or the Russian half of the matching row. An unknown key is
 * no error: it travels the same path and arrives as four empty strings. The table is constant once
 * built and the methods keep no state of their own, so calls may come in any order. The link for
 * launch news is separate from the table and does not depend on the product.
 */
#include "presentation/screens/traffic/product_detail_texts.h"

#include <array>

#include "core/utils/constant/api_const.h"

namespace {

// One row of the table: a key and both translations side by side, so a product can't be added in
// one language without leaving a visible gap in its row. Rows are filled by position, so the order
// of these fields is the order of the initializers below.
struct Product {
    // Compared as Latin-1 in of(), so keys have to stay plain ASCII. They also have to be unique:
    // the scan stops at the first match, and a second row with the same key would never be
    // reached.
    const char* key;
    // Filled in the order name, description, heading, status. All four are QString, so two swapped
    // texts still compile and simply show in each other's place; a text left off the end becomes
    // an empty string.
    ProductDetailText english;
    ProductDetailText russian;
};

// Hands out a reference to the one table, so a lookup doesn't copy twenty texts per language. The
// size is part of the type and has to follow the rows: a sixth row without raising the 5 doesn't
// compile, while a 5 left standing after a row is removed compiles and leaves an empty row with a
// null key at the end.
const std::array<Product, 5>& products() {
    // Built on the first call and kept until the program ends. The language guarantees that this
    // happens once even if two threads call together, and a local static doesn't depend on the
    // order in which other files' globals are set up.
    static const std::array<Product, 5> table{{
        {"private_email",
         {QStringLiteral("Private Email"),
          QStringLiteral("We know how important the privacy of your correspondence is. With our "
                         "Private Email, you can create anonymous mailboxes for registering on any "
                         "services. Forget about spam in your main inbox and protect yourself from "
                         "data leaks."),
          QStringLiteral("WANT TO BE THE FIRST TO KNOW ABOUT THE LAUNCH?"),
          QStringLiteral("This feature is under active development. We're working to ensure it "
                         "works perfectly and provides you with maximum protection!")},
         {QStringLiteral("Приватный Email"),
          QStringLiteral("Мы знаем, как важна приватность вашей переписки. С нашим Приватным Email "
                         "вы сможете создавать анонимные почтовые ящики для регистрации на любых "
                         "сервисах. Забудьте о спаме в основной почте и защитите себя от утечек "
                         "данных."),
          QStringLiteral("ХОТИТЕ УЗНАТЬ ПЕРВЫМИ О ЗАПУСКЕ?"),
          QStringLiteral("Эта функция находится в активной разработке. Мы делаем всё, чтобы она "
                         "работала идеально и обеспечивала вам максимальную защиту!")}},
        {"virtual_numbers",
         {QStringLiteral("Virtual Numbers"),
          QStringLiteral("Tired of sharing your personal number? We offer temporary numbers for "
                         "one-time registration and verification on any platform. It's the perfect "
                         "way to get access while keeping your real number private."),
          QStringLiteral("DON'T MISS THE LAUNCH!"),
          QStringLiteral("This feature will be available soon. We're working to offer you the "
                         "widest range of options and countries!")},
         {QStringLiteral("Виртуальные номера"),
          QStringLiteral("Надоело делиться своим личным номером? Мы предлагаем временные номера "
                         "для одноразовой регистрации и верификации на любых платформах. Это "
                         "идеальный способ получить нужный доступ, сохранив свой реальный номер в "
                         "тайне."),
          QStringLiteral("НЕ ПРОПУСТИТЕ СТАРТ!"),
          QStringLiteral("Функция скоро будет доступна. Мы работаем над тем, чтобы предоставить "
                         "вам максимальное количество опций и стран!")}},
        {"password_manager",
         {QStringLiteral("Password Manager"),
          QStringLiteral("Tired of remembering dozens of complex passwords? Our Password Manager "
                         "will solve that problem. It securely stores all your credentials in an "
                         "encrypted vault and generates unique, complex combinations for every "
                         "account."),
          QStringLiteral("WANT US TO REMIND YOU?"),
          QStringLiteral("Our Password Manager is in full development. Soon you'll be able to "
                         "manage all your credentials easily and safely!")},
         {QStringLiteral("Менеджер паролей"),
          QStringLiteral("Устали запоминать десятки сложных паролей? Наш Менеджер паролей решит "
                         "эту проблему. Он будет надёжно хранить все ваши учётные данные в "
                         "зашифрованном хранилище и генерировать уникальные, сложные комбинации "
                         "для каждой учётной записи."),
          QStringLiteral("ХОТИТЕ, ЧТОБЫ МЫ НАПОМНИЛИ ВАМ?"),
          QStringLiteral("Работа над Менеджером паролей идёт полным ходом. Скоро вы сможете "
                         "управлять всеми своими данными легко и безопасно!")}},
        {"dedicated_ip",
         {QStringLiteral("Dedicated IP"),
          QStringLiteral("Your shared IP address often ends up on 'blacklists'? With our "
                         "Dedicated IP, you'll get a personal, clean IP address that belongs only "
                         "to you. It ensures stable access to services and protects you from "
                         "unnecessary blocks."),
          QStringLiteral("WANT TO BE NOTIFIED WHEN IT'S READY?"),
          QStringLiteral("The Dedicated IP feature is almost done! Just a little longer before "
                         "you have a secure digital path to the web.")},
         {QStringLiteral("Выделенный IP"),
          QStringLiteral("Ваш общий IP-адрес часто попадает в «чёрные списки»? С нашим Выделенным "
                         "IP вы получите персональный, чистый IP-адрес, который принадлежит только "
                         "вам. Это обеспечит стабильный доступ к сервисам и убережёт от ненужных "
                         "блокировок."),
          QStringLiteral("УВЕДОМИТЬ ВАС, КОГДА МОЖНО БУДЕТ НАЧАТЬ ПОЛЬЗОВАТЬСЯ?"),
          QStringLiteral("Функция Выделенный IP уже почти готова! Осталось совсем немного времени "
                         "до того, как вы получите надёжный цифровой путь в сеть.")}},
        {"leak_alerts",
         {QStringLiteral("Leak Alerts"),
          QStringLiteral("Learn about potential threats before they become problems! Our Leak "
                         "Alerts will instantly notify you if your personal data (email, "
                         "passwords, etc.) is leaked. You'll get actionable protection tips to "
                         "respond quickly"),
          QStringLiteral("WANT US TO TELL YOU WHEN IT'S READY?"),
          QStringLiteral("We're actively working on our Leak Alerts system so your data is always "
                         "under reliable protection. Soon, you'll be able to sleep peacefully!")},
         {QStringLiteral("Оповещения об утечках"),
          QStringLiteral("Узнайте о потенциальной угрозе, прежде чем она станет проблемой! Наши "
                         "Оповещения об утечках будут мгновенно уведомлять вас, если ваши личные "
                         "данные (email, пароли и т.д.) попали в сеть. Вы получите конкретные "
                         "рекомендации по защите, чтобы быстро принять меры."),
          QStringLiteral("ХОТИТЕ, ЧТОБЫ МЫ СООБЩИЛИ О ГОТОВНОСТИ?"),
          QStringLiteral("Мы активно работаем над системой Оповещений об утечках, чтобы ваши "
                         "данные были под постоянной надёжной защитой. Скоро вы сможете спать "
                         "спокойно!")}},
    }};
    return table;
}

}  // namespace

// The match is exact and case-sensitive. For "dedicated_ip" with `russian` false the scan passes
// three rows, matches the fourth and returns its English half, named "Dedicated IP";
// "Dedicated_IP" passes all five and gets the empty result. The result is a copy, so a caller may
// change it without touching the table.
ProductDetailText ProductDetailText::of(const QString& key, bool russian) {
    for (const Product& product : products())
        if (key == QLatin1String(product.key)) return russian ? product.russian : product.english;
    // Value-initialized, so each of the four strings is empty; a caller can tell an unknown key by
    // an empty name, since every row has one.
    return {};
}

// Turns the struct into a map because ProductDetailText is a plain C++ type without properties
// that QML could read. The language is an argument, not a setting read here, so a page has to call
// again when the language changes.
QVariantMap ProductDetailTexts::textsOf(const QString& key, bool russian) const {
    const ProductDetailText text = ProductDetailText::of(key, russian);
    // These names are what the QML side reads; renaming one here compiles, but the page then finds
    // undefined under the old name. All four are present even for an unknown key, with empty
    // strings as values, so the map itself is never empty.
    return {{QStringLiteral("name"), text.name},
            {QStringLiteral("description"), text.description},
            {QStringLiteral("heading"), text.heading},
            {QStringLiteral("status"), text.status}};
}

// Takes no key: every product's page leads to the same address, which is read from ApiConstant on
// each call.
QString ProductDetailTexts::notifyLink() const {
    return ApiConstant::telegramSupport();
}

#include "moc_product_detail_texts.cpp"
