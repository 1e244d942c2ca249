#pragma once
// The host's end of the main window's channel in a test: the customer-display
// messages the program sends, as texts, and the last cart message (901).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/native_method_channel.h"
#include "models/cashier_model.h"

#include "engine/app_binding.h"
#include "engine/binary_messenger.h"
#include "engine/engine_api.h"
#include "engine/method_channel.h"

// In each test file of its own: the engine's types are hidden there.
namespace {

// The host's end of the main window's channel, recording the display messages.
class DisplayChannelRecorder
{
public:
    DisplayChannelRecorder()
    {
        NativeMethodChannel::resetForTesting();
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
        messenger = std::make_unique<zv::BinaryMessengerImpl>(ZvEngineGetMessenger(engine));
        channel = std::make_unique<zv::MethodChannel>(messenger.get(), NativeMethodChannel::kChannelName);
        channel->setMethodCallHandler([this](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
            if (call.method == "dispatchBusinessMessageToSubScreen")
                if (const std::string* text = call.arguments.textValue()) messages.push_back(*text);
            result->answer(zv::MethodResponse::success());
        });
    }
    ~DisplayChannelRecorder()
    {
        NativeMethodChannel::resetForTesting();
        channel.reset();
        zv::AppBinding::unbind();
        messenger.reset();
        ZvEngineDestroy(engine);
    }

    ShopCartOrderInfoMessage last() const
    {
        const SubScreenMessage message = SubScreenMessage::fromText(messages.back());
        EXPECT_EQ(message.code, 901);
        return ShopCartOrderInfoMessage::fromJson(message.message);
    }

    ZvEngineRef engine = nullptr;
    std::unique_ptr<zv::BinaryMessengerImpl> messenger;
    std::unique_ptr<zv::MethodChannel> channel;
    std::vector<std::string> messages;
};

}  // namespace
