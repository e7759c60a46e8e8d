// Test doubles of the platform interfaces and the headless game driver.
#pragma once
