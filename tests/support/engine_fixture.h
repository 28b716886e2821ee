#pragma once
// Shared test helpers live here.
