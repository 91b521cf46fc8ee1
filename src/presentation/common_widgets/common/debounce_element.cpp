/*
 * Reports whether the debounce accepted a call, through a flag set inside the lambda.
 */
#include "debounce_element.h"

bool DebounceElement::call(QJSValue action) {
    bool ran = false;
    m_service.call([&] {
        ran = true;
        if (action.isCallable()) action.call();
    });
    return ran;
}

#include "moc_debounce_element.cpp"
