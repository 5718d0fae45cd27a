// Two operations of the factory reset that bypass the link manager.
#pragma once

// The restart frame straight to "SPI0:".
void SendRebootFrame();
// Ends every process whose executable name contains "igopna.exe".
void KillNavigationEngine();
