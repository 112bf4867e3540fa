// Finding the session port: the one installed in the live runtime, none without a runtime or
// an installation.
#include "ui/session/session_port.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/ui_fixture.h"

namespace {

using ui_screens_test::FakeSession;

TEST(SessionPort, IsTheOneInstalledInTheLiveRuntime) {
    EXPECT_EQ(ui::Session(), nullptr) << "no runtime";
    {
        engine::Runtime runtime(testing_support::Options());
        EXPECT_EQ(ui::Session(), nullptr) << "nothing installed";
        auto& first = runtime.Services().Set<ui::SessionPort>(std::make_unique<FakeSession>());
        EXPECT_EQ(ui::Session(), &first);
        auto& second = runtime.Services().Set<ui::SessionPort>(std::make_unique<FakeSession>());
        EXPECT_EQ(ui::Session(), &second);
        runtime.Services().Remove<ui::SessionPort>();
        EXPECT_EQ(ui::Session(), nullptr);
    }
    EXPECT_EQ(ui::Session(), nullptr) << "the runtime is gone";
}

}  // namespace
