/*
 * Clears the static reward and update state, attaches the host and then runs init for each test;
 * teardown shuts the bridge down first and deletes the stores last, through peekInstance so that
 * none is created just to be deleted.
 */
#pragma once
// A fresh engine, the player stores and a recording host installed in the bridge.
#include <gtest/gtest.h>

#include "app/GameData.h"
#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardSeam.h"
#include "engine/platform/Settings.h"
#include "engine/testing/Harness.h"
#include "host/RecordingHost.h"

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    RewardSeam::reset();
    NuboBridge::_hasNewVersion = false;
    NuboBridge::setHost(&host);
    NuboBridge::init();
  }
  ~BridgeTest() override {
    NuboBridge::shutdown();
    RewardSeam::reset();
    delete GameData::peekInstance();
    delete TaskManager::peekInstance();
    delete MergeGameData::peekInstance();
  }

  engine::Settings& settings() { return engine::Settings::instance(); }

  // Declared before the host, so it is built first and destroyed last.
  engine::Harness h;
  RecordingHost host;
};
