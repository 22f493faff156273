// A worker's progress for the page, posted at most once per interval: a
// loop over thousands of pictures would otherwise flood the page.

const progressInterval = 100; // ms between progress messages

// A function that hands its progress to post (a request's progress) unless
// it handed one on less than progressInterval ago.
export function progressReporter(post) {
  let last = 0;
  return (progress) => {
    const now = performance.now();
    if (now - last < progressInterval) return;
    last = now;
    post(progress);
  };
}
