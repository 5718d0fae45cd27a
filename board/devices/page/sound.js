// Plays on the page each sound a program plays.
(() => {
  let played = 0;
  window.zelSoundsPlayed = () => played;
  function listen() {
    window.zelOnMessage((m) => {
      if (!m.sound) return;
      played++;
      // A page nobody has clicked yet may not be allowed to play: the sound is lost, not the page.
      new Audio('data:audio/wav;base64,' + m.sound.wave).play().catch(() => {});
    });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', listen);
  else listen();
})();
