#pragma once
// A real preference store in a fresh folder, made current for the test. Reopen
// saves it and reads the file back, as a second launch would.
#include <gtest/gtest.h>

#include <memory>

#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/TempDir.h"

namespace content {

class ProfileStore : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = std::make_unique<engine::PreferenceStore>(dir_.File("profile.db"));
        ASSERT_TRUE(store_->IsPersistent());
        engine::Prefs::SetCurrent(store_.get());
    }
    void TearDown() override { engine::Prefs::SetCurrent(nullptr); }

    void Reopen() {
        ASSERT_TRUE(store_->Save());
        engine::Prefs::SetCurrent(nullptr);
        store_ = std::make_unique<engine::PreferenceStore>(dir_.File("profile.db"));
        engine::Prefs::SetCurrent(store_.get());
    }

    engine::test::TempDir dir_;
    std::unique_ptr<engine::PreferenceStore> store_;
};

}  // namespace content
