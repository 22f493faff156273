// The page's service worker (service_worker.js), registered as the page
// loads: it keeps the page's files for use without the server, and streams
// the zips the page exports. The browser looks for a new build of it at each
// visit, past its HTTP cache.

// The registration, or null where there is none: not a secure context, or
// registration refused or failed.
async function register() {
  if (!window.isSecureContext || !('serviceWorker' in navigator)) return null;
  try {
    return await navigator.serviceWorker.register('service_worker.js', { type: 'module', updateViaCache: 'none' });
  } catch {
    return null;
  }
}

export const registration = register();
