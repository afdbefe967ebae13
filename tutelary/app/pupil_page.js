// The pupil's page view: the teacher's script navigation is followed only
// when it is a link of the page itself (its href as written or as resolved);
// anything else is reported refused and nothing runs.
tessalyPage.on('follow', function (data) {
    var links = document.querySelectorAll('a[href]');
    for (var i = 0; i < links.length; ++i) {
        if (links[i].getAttribute('href') === data.target || links[i].href === data.target) {
            links[i].click();
            tessalyPage.report('followed', {target: data.target});
            return;
        }
    }
    tessalyPage.report('refused', {target: data.target});
});
