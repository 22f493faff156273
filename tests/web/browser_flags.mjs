// Flags that keep the system's Chromium from reaching out on its own (the
// machine's network is closed, and nothing may leave it anyway).
export const chromiumArgs = [
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
];
