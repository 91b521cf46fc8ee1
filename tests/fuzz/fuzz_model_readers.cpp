// Every model read from a backend or chat reply, a socket frame or a stored row, fed with any
// JSON: a missing or mistyped member must be a TypeError, never anything else.
#include <QJsonArray>
#include <QJsonObject>

#include "core/utils/json/json_guard.h"
#include "core/utils/json/json_reader.h"
#include "data/models/app_values.h"
#include "data/models/captcha_data_model.h"
#include "data/models/chat_models.h"
#include "data/models/config_model.h"
#include "data/models/dns_models.h"
#include "data/models/exception_models.h"
#include "data/models/faq_model.h"
#include "data/models/quests_models.h"
#include "data/models/server_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/traffic_info_model.h"
#include "data/models/update_app_info.h"
#include "data/models/whitelist_package_model.h"
#include "fuzz_common.h"

namespace {

// The model is built and dropped at once, because only the way fromJson fails matters here. The
// name goes to the shared check as the label for that model.
template <typename Model>
void read(const char* name, const QJsonObject& object) {
    fuzz::expectOnlyDocumentedFailures(name, [&] { (void)Model::fromJson(object); });
}

// Hands the same object to each reader in turn, so one input exercises them all; a new model is
// covered only once it has its own line here. The closing textOf call runs outside the wrapper, so
// anything it threw would leave the fuzz target uncaught.
void readAll(const QJsonObject& object) {
    read<DeviceModel>("DeviceModel", object);
    read<CaptchaDataModel>("CaptchaDataModel", object);
    read<ChatInboxParams>("ChatInboxParams", object);
    read<ChatMessageModel>("ChatMessageModel", object);
    read<ChatResponseModel>("ChatResponseModel", object);
    read<ConfigModel>("ConfigModel", object);
    read<DnsInfoModel>("DnsInfoModel", object);
    read<DefaultDnsModel>("DefaultDnsModel", object);
    read<AppExceptionModel>("AppExceptionModel", object);
    read<DomainExceptionModel>("DomainExceptionModel", object);
    read<FAQModel>("FAQModel", object);
    read<QuestsInfoModel>("QuestsInfoModel", object);
    read<QuestsItemModel>("QuestsItemModel", object);
    read<QuestsPrizeModel>("QuestsPrizeModel", object);
    read<ServerModel>("ServerModel", object);
    read<SubscriptionInfoModel>("SubscriptionInfoModel", object);
    read<SubscriptionPlanModel>("SubscriptionPlanModel", object);
    read<TrafficInfoModel>("TrafficInfoModel", object);
    read<UpdateAppInfo>("UpdateAppInfo", object);
    read<WhitelistPackageModel>("WhitelistPackageModel", object);
    (void)JsonReader::textOf(object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto value = jsonguard::parseValue(fuzz::bytes(data, size));
    // Input that does not parse ends here. A bare scalar such as 5 parses, but matches neither
    // branch below and reads nothing.
    if (!value) return 0;
    if (value->isObject()) {
        // toObject() returns a new object on each call, so the loop below needs this one named
        // copy: its begin and end must belong to the same object.
        const QJsonObject object = value->toObject();
        readAll(object);
        // Replies often wrap the model one level down.
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.value().isObject()) readAll(it.value().toObject());
    } else if (value->isArray()) {
        // Elements that are not objects are skipped: for [{"a":1},5] only the first is read.
        // Unlike the object branch, this one does not look inside an element for a nested model.
        for (const QJsonValue& element : value->toArray())
            if (element.isObject()) readAll(element.toObject());
    }
    return 0;
}
