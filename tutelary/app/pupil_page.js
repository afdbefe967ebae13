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
// The teacher's jump to a place of the page shown: the element of that id or
// name is scrolled into view.
tessalyPage.on('jump', function (data) {
    var place = data.place;
    try {
        place = decodeURIComponent(place);
    } catch (e) {
    }
    var target = document.getElementById(place) || document.getElementsByName(place)[0];
    if (target)
        target.scrollIntoView();
    tessalyPage.report(target ? 'jumped' : 'noPlace', {place: place});
});
